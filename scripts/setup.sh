#!/usr/bin/env bash
# Installs what building, running and testing the timer needs and is not there yet (Debian 12).
# `setup.sh windows` installs what the Windows cross build and its tests under Wine need instead.
set -euo pipefail
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

packages=(
    g++ cmake ninja-build pkg-config clang-format
    qt6-base-dev libxcb1-dev libgl-dev
    xvfb xauth icewm xdotool x11-utils imagemagick procps file
    python3 python3-pytest python3-xlib python3-pil python3-dbus python3-gi util-linux
    dbus dbus-daemon dbus-bin dbus-x11 libglib2.0-bin openbox trayer dunst i3-wm
    xfwm4 xfce4-panel xfce4-notifyd xfconf
    gnome-shell mutter gjs gnome-shell-extension-appindicator xwayland weston x11-xserver-utils
    kwin-wayland plasma-wayland-protocols libwayland-bin libwayland-dev
    fonts-wqy-microhei fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev lintian
)

if [ "${1:-}" = windows ]; then
    # mingw-w64 with posix threads, Wine and Xvfb to run the result, NSIS for the installer; the
    # rest of Debian's qt6-base build needs for Qt's own cross build is the host Qt's tools.
    packages=(
        cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
        binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev qt6-base-dev qt6-base-dev-tools
        wine wine64 nsis xvfb xauth xdotool x11-utils imagemagick fonts-wqy-microhei
        python3 python3-pytest python3-xlib python3-pil perl xz-utils patch wine32:i386
    )
    # The installer NSIS makes is a 32-bit program: Wine runs it with its 32-bit half, from
    # Debian's i386 architecture.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
    fi
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
