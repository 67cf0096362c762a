#!/usr/bin/env bash
# Installs what building, running and testing the timer needs and is not there yet (Debian 12).
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    qt6-base-dev libxcb1-dev libgl-dev
    xvfb xauth icewm xdotool x11-utils imagemagick procps file
    python3 python3-pytest python3-xlib python3-pil python3-dbus python3-gi util-linux
    dbus dbus-daemon dbus-bin dbus-x11 libglib2.0-bin openbox trayer dunst i3-wm
    xfwm4 xfce4-panel xfce4-notifyd xfconf
    gnome-shell mutter gjs gnome-shell-extension-appindicator xwayland weston
    fonts-wqy-microhei fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev lintian
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
