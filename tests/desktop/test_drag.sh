#!/usr/bin/env bash
# Dragging the digits with the left button moves the window; let go past an edge of the screen
# and the window comes back onto it.
#
# Twice: with icewm as it comes (it keeps windows on the screen itself, above its taskbar), and
# with icewm's LimitPosition=0, where it lets a window go off the screen, so that what is seen
# after letting go is the program's own doing (left/top at 0, right/bottom at the screen's edge).
source "$(dirname "$0")/lib.sh"
dt_init "$@"

# dt_check wrappers that read the geometry when they run.
at() { dt_wait_until 2 dt_at "$APP_WIN" "$1" "$2"; }
off_top_left() {
    local x y
    read -r x y _ < <(dt_geometry "$APP_WIN")
    [ "$x" -lt 0 ] && [ "$y" -lt 0 ]
}
off_bottom_right() {
    local x y w h
    read -r x y w h < <(dt_geometry "$APP_WIN")
    [ $((x + w)) -gt "$SCREEN_W" ] && [ $((y + h)) -gt "$SCREEN_H" ]
}

right_edge_at_screen_edge() {
    local x w
    read -r x _ w _ < <(dt_geometry "$APP_WIN")
    [ $((x + w)) -eq "$SCREEN_W" ]
}

# Starts the program on a fresh desktop and drags its window to 400,300.
start_and_drag_to_middle() {
    dt_app_start
    dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    # The middle of the window is on the digits.
    grab_x=$((w / 2))
    grab_y=$((h / 2))
    dt_drag_to $((x + grab_x)) $((y + grab_y)) $((400 + grab_x)) $((300 + grab_y))
    dt_check "$1: the window follows the pointer while dragged (to 400,300)" at 400 300
    dt_drag_release
    dt_check "$1: it stays where it was let go" at 400 300
}

# --- icewm as it comes -------------------------------------------------------------------------
dt_desktop_start 1280x800
start_and_drag_to_middle "icewm"
dt_drag_to $((400 + grab_x)) $((300 + grab_y)) 0 0
dt_drag_release
dt_check "icewm: dragged past the top-left corner, it ends at 0,0" at 0 0
dt_screenshot icewm-top-left >/dev/null

read -r x y _ < <(dt_geometry "$APP_WIN")
dt_drag_to $((x + grab_x)) $((y + grab_y)) $((SCREEN_W - 1)) $((SCREEN_H - 1))
dt_drag_release
dt_wait_until 2 right_edge_at_screen_edge
read -r x y w h < <(dt_geometry "$APP_WIN")
workarea_bottom=$(dt_workarea_bottom)
dt_check "icewm: dragged past the bottom-right corner, it is fully on the screen (${w}x${h}+${x}+${y})" \
    test "$x" -ge 0 -a "$y" -ge 0 -a $((x + w)) -le "$SCREEN_W" -a $((y + h)) -le "$SCREEN_H"
dt_check "icewm: its right edge is at the screen's right edge ($((x + w)) = $SCREEN_W)" \
    test $((x + w)) -eq "$SCREEN_W"
dt_check "icewm: its bottom edge is at the screen's bottom or on the taskbar ($((y + h)) in $SCREEN_H, $workarea_bottom)" \
    test $((y + h)) -eq "$SCREEN_H" -o $((y + h)) -eq "${workarea_bottom:-0}"
dt_screenshot icewm-bottom-right >/dev/null
dt_kill_pid "$APP_PID"

# --- icewm letting windows leave the screen: the program's own rule ----------------------------
dt_desktop_start 1280x800 LimitPosition=0
start_and_drag_to_middle "no limit"
dt_drag_to $((400 + grab_x)) $((300 + grab_y)) 2 2
# The window manager moves the window, and icewm keeps a window's top-left corner on the screen
# even so; past the bottom-right corner it lets it go, which shows the program's own rule below.
if dt_wait_until 2 off_top_left; then
    dt_log "no limit: while dragged past the top-left corner the window left the screen"
else
    dt_log "no limit: icewm kept the top-left corner on the screen while dragging"
fi
dt_screenshot no-limit-top-left-dragging >/dev/null
dt_drag_release
dt_check "no limit: let go there, it comes back to 0,0" at 0 0
dt_screenshot no-limit-top-left >/dev/null

dt_drag_to "$grab_x" "$grab_y" $((SCREEN_W - 2)) $((SCREEN_H - 2))
dt_check "no limit: while dragged past the bottom-right corner the window leaves the screen" \
    dt_wait_until 2 off_bottom_right
dt_screenshot no-limit-bottom-right-dragging >/dev/null
dt_drag_release
dt_check "no limit: let go there, its right and bottom edges come to the screen's ($((SCREEN_W - w)),$((SCREEN_H - h)))" \
    at $((SCREEN_W - w)) $((SCREEN_H - h))
dt_screenshot no-limit-bottom-right >/dev/null

dt_finish
