#!/usr/bin/env bash
# A window let go past the bottom-right corner, then dragged again, moves with the pointer: it
# does not jump under the pointer when grabbed again.
#
# With icewm as it comes, the window manager keeps the window above its taskbar, higher than the
# program asked for when it pushed the window back onto the screen; the next drag must start from
# where the window really is.
source "$(dirname "$0")/lib.sh"
dt_init "$@"

at() { dt_wait_until 2 dt_at "$APP_WIN" "$1" "$2"; }

dt_desktop_start 1280x800
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
read -r x y w h < <(dt_geometry "$APP_WIN")
grab_x=$((w / 2))
grab_y=$((h / 2))

dt_drag_to $((x + grab_x)) $((y + grab_y)) $((SCREEN_W - 40)) $((SCREEN_H - 20))
# A hand pushing into the corner: several moves past where the window can go.
for step in 20,10 5,3 1,1; do
    sleep 0.05
    dt_pointer_to $((SCREEN_W - ${step%,*})) $((SCREEN_H - ${step#*,}))
done
dt_drag_release
dt_wait_until 2 dt_at "$APP_WIN" $((SCREEN_W - w)) "$(($(dt_workarea_bottom) - h))" ||
    dt_wait_until 2 dt_at "$APP_WIN" $((SCREEN_W - w)) $((SCREEN_H - h))
read -r x y _ < <(dt_geometry "$APP_WIN")
dt_log "let go past the bottom-right corner: window at $x,$y"
dt_screenshot let-go-bottom-right >/dev/null

# Grab it again in its middle and move the pointer 200 left and 150 up.
dt_drag_to $((x + grab_x)) $((y + grab_y)) $((x + grab_x - 200)) $((y + grab_y - 150))
dt_check "dragged again by -200,-150, the window moves by as much, to $((x - 200)),$((y - 150))" \
    at $((x - 200)) $((y - 150))
dt_log "window at $(dt_geometry "$APP_WIN" | cut -d' ' -f1,2 | tr ' ' ,)"
dt_screenshot dragged-again >/dev/null
dt_drag_release

dt_finish
