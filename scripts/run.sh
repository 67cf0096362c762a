#!/usr/bin/env bash
# Installs what building and running need and is missing (setup.sh), builds and starts the timer;
# each step prints how long it took. Without a display it starts the timer on a virtual desktop
# and keeps a screenshot of it fresh until Ctrl+C.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/setup.sh"
"$here/scripts/build.sh"

SECONDS=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "[start] $SECONDS s"
    exec "$build/program/countdown-timer"
fi

# shellcheck source=virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
desktop_start
shot="$build/screenshot.png"
"$build/program/countdown-timer" &
timer_pid=$!
stop() { kill "$timer_pid" 2>/dev/null || true; wait "$timer_pid" 2>/dev/null || true; desktop_stop; exit 0; }
trap stop INT TERM
echo "No display: the timer runs on a virtual desktop ($DISPLAY)."
echo "Screenshot, refreshed every second: $shot   (Ctrl+C ends)"
first=yes
while kill -0 "$timer_pid" 2>/dev/null; do
    desktop_screenshot "$shot.tmp.png" && mv -f "$shot.tmp.png" "$shot"
    # The virtual desktop's start and the timer's to its first screenshot.
    [ -z "$first" ] || { echo "[start] $SECONDS s"; first=; }
    sleep 1
done
stop
