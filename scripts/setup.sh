#!/usr/bin/env bash
# Installs the Debian 12 packages a purpose needs and that are not there yet, and prints how long
# that took:
#   setup.sh [run]   building and running the timer (run.sh); without a display (neither DISPLAY
#                    nor WAYLAND_DISPLAY) also the virtual desktop run.sh shows it on
#   setup.sh test    that, plus every desktop, tool and library the tests use (test.sh)
#   setup.sh windows the Windows cross build and its tests under Wine
#   setup.sh fuzz    building, and clang with libFuzzer and its sanitizers (scripts/fuzz.sh)
set -euo pipefail
SECONDS=0
purpose=${1:-run}
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# Building and running; Qt's own dialog texts (buttons, colour and font pickers) in the interface's
# language come from qt6-translations-l10n.
run_packages=(
    g++ cmake ninja-build pkg-config qt6-base-dev libxcb1-dev libgl-dev
    fonts-wqy-microhei qt6-translations-l10n
)
# What scripts/virtual-desktop.sh runs: Xvfb, icewm with its tray, xprop, xdotool and import.
virtual_desktop_packages=(xvfb xauth icewm x11-utils xdotool imagemagick)

case $purpose in
run)
    packages=("${run_packages[@]}")
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || packages+=("${virtual_desktop_packages[@]}")
    ;;
test)
    packages=(
        "${run_packages[@]}" "${virtual_desktop_packages[@]}" clang-format flake8 procps file
        python3 python3-pytest python3-xlib python3-pil python3-dbus python3-gi util-linux
        dbus dbus-daemon dbus-bin dbus-x11 libglib2.0-bin openbox trayer dunst i3-wm
        xfwm4 xfce4-panel xfce4-notifyd xfconf
        gnome-shell mutter gjs gnome-shell-extension-appindicator xwayland weston x11-xserver-utils
        kwin-wayland plasma-wayland-protocols libwayland-bin libwayland-dev
        fonts-dejavu-core at-spi2-core python3-pyatspi
        desktop-file-utils appstream dpkg-dev lintian
        kteatime valgrind
    )
    ;;
windows)
    # mingw-w64 with posix threads, Wine and Xvfb to run the result, NSIS for the installer; the
    # rest of Debian's qt6-base build needs for Qt's own cross build is the host Qt's tools. Qt's
    # translations (architecture-independent .qm files) and the licence texts ship with it.
    packages=(
        cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
        binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev qt6-base-dev qt6-base-dev-tools
        qt6-translations-l10n base-files
        wine wine64 nsis xvfb xauth xdotool x11-utils imagemagick fonts-wqy-microhei
        python3 python3-pytest python3-xlib python3-pil perl xz-utils patch wine32:i386
    )
    # The installer NSIS makes is a 32-bit program: Wine runs it with its 32-bit half, from
    # Debian's i386 architecture.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
    fi
    ;;
fuzz)
    packages=("${run_packages[@]}" clang libclang-rt-14-dev)
    ;;
*)
    echo "Usage: setup.sh [run|test|windows|fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "[setup] $SECONDS s"
