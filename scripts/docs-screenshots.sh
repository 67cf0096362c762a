#!/usr/bin/env bash
# Takes the pictures of docs/languages/: the Options dialog in Arabic (laid out right to left) and
# in German, and the font picker inside the Chinese interface, on a virtual icewm desktop.
# Usage: scripts/docs-screenshots.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
out=$here/docs/languages
mkdir -p "$out"
# shellcheck source=virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
desktop_start 1024x640
work=$(mktemp -d)
timer=""
finish() {
    [ -n "$timer" ] && kill "$timer" 2>/dev/null && wait "$timer" 2>/dev/null
    desktop_stop
    rm -rf "$work"
}
trap finish EXIT

# wait_for <what> <command...>: polls the command until it succeeds, for up to 20 s.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "not within 20 s: $what" >&2
    return 1
}
window_named() { xdotool search --name "^$1\$" | head -1; }

# start_in <section>: the timer with the shipped texts and the two added sections, in <section>.
start_in() {
    [ -n "$timer" ] && kill "$timer" && wait "$timer" 2>/dev/null
    rm -rf "$work/run" && mkdir "$work/run"
    cp "$build/program/countdown-timer" "$work/run/"
    printf '[Language]\nSelect=%s\n' "$1" >"$work/run/config.ini"
    (cd "$work/run" && LANG=C.UTF-8 exec ./countdown-timer) 2>"$work/timer.log" &
    timer=$!
    wait_for "the timer's window" xdotool search --pid "$timer" --onlyvisible
    # The shipped file is written at the first start; the sections are added to it afterwards.
    wait_for "language.ini" test -s "$work/run/language.ini"
    kill "$timer" && wait "$timer" 2>/dev/null || true
    printf '\r\n' >>"$work/run/language.ini"
    cat "$here/tests/languages/arabic-german.ini" >>"$work/run/language.ini"
    (cd "$work/run" && LANG=C.UTF-8 exec ./countdown-timer) 2>>"$work/timer.log" &
    timer=$!
    wait_for "the timer's window" xdotool search --pid "$timer" --onlyvisible
}

# open_options <title>: Options from the menu (the digits' right click, the seventh item).
open_options() {
    xdotool mousemove 60 30 click 3
    sleep 0.3 # the menu maps; keys typed before it is up go to the window
    xdotool key Down Down Down Down Down Down Down Return
    wait_for "Options ($1)" window_named "$1"
}

shoot() { # <window title> <file>
    local id
    id=$(window_named "$1")
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    import -window "$id" -frame "$out/$2"
    echo "wrote docs/languages/$2"
}

start_in "العربية"
open_options "خيارات"
shoot "خيارات" options-arabic.png

start_in "Deutsch"
open_options "Einstellungen"
shoot "Einstellungen" options-german.png

start_in "简体中文"
open_options "选项"
xdotool key Tab space
wait_for "the font picker" window_named "选择字体"
shoot "选择字体" font-picker-chinese.png
