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
# A private runtime folder, as a desktop session's login gives one (the running timer keeps its
# meeting place with later starts there).
made_runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    made_runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR=$made_runtime
fi
shot="$build/screenshot.png"
"$build/program/countdown-timer" &
timer_pid=$!
stop() {
    kill "$timer_pid" 2>/dev/null || true
    wait "$timer_pid" 2>/dev/null || true
    desktop_stop
    [ -z "$made_runtime" ] || rm -rf "$made_runtime"
    exit 0
}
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
