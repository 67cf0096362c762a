#!/usr/bin/env bash
# Exit, the last entry of the window's context menu, ends the program within a few seconds, and
# the settings file is there afterwards.
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
read -r x y w h < <(dt_geometry "$APP_WIN")

dt_open_menu_at $((x + w / 2)) $((y + h / 2)) || dt_abort "no context menu on a right click over the window"
dt_pass "a right click on the window opens the menu (${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y})"
dt_screenshot window-menu >/dev/null
dt_menu_keys Up # from no entry, Up picks the last one: Exit
dt_screenshot exit-chosen "${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y}" >/dev/null
pressed_ms=$(dt_now_ms)
xdotool key Return
if dt_wait_exit "$APP_PID" 5; then
    dt_pass "Exit ends the program, after $(($(dt_now_ms) - pressed_ms)) ms"
    dt_check "with exit status 0 (was $DT_EXIT_STATUS)" dt_equal "$DT_EXIT_STATUS" 0
else
    dt_fail "Exit ends the program within 5 s"
fi
dt_screenshot after-exit >/dev/null
dt_check "no window of the program is left" test -z "$(dt_windows_of_pid "$APP_PID")"
dt_check "config.ini was written beside the program" test -s "$APP_DIR/config.ini"

dt_finish
