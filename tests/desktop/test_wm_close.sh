#!/usr/bin/env bash
# Closing the window through the window manager ends the program: icewm's close request
# (WM_DELETE_WINDOW, sent with icesh), and icewm's close key Alt+F4.
#
# (Debian 12's xdotool has "windowclose", but it destroys the window instead of asking the
# program to close it, which is not what a window manager does.)
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800

has_delete_protocol() { xprop -id "$APP_WIN" WM_PROTOCOLS 2>/dev/null | grep -q WM_DELETE_WINDOW; }
is_active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "0x$(printf '%x' "$APP_WIN")\b"; }

# --- icewm's close request ---------------------------------------------------------------------
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
dt_check "the window takes WM_DELETE_WINDOW" has_delete_protocol
asked_ms=$(dt_now_ms)
icesh -w "$APP_WIN" close
if dt_wait_exit "$APP_PID" 5; then
    dt_pass "icewm's close request ends the program, after $(($(dt_now_ms) - asked_ms)) ms"
    dt_check "with exit status 0 (was $DT_EXIT_STATUS)" dt_equal "$DT_EXIT_STATUS" 0
else
    dt_fail "icewm's close request ends the program within 5 s"
fi
dt_check "config.ini was written beside the program" test -s "$APP_DIR/config.ini"

# --- Alt+F4 --------------------------------------------------------------------------------------
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s (second start)"
icesh -w "$APP_WIN" activate
dt_check "the window is the active one" dt_wait_until 3 is_active
dt_screenshot before-alt-f4 >/dev/null
asked_ms=$(dt_now_ms)
xdotool key alt+F4
if dt_wait_exit "$APP_PID" 5; then
    dt_pass "Alt+F4 ends the program, after $(($(dt_now_ms) - asked_ms)) ms"
    dt_check "with exit status 0 (was $DT_EXIT_STATUS)" dt_equal "$DT_EXIT_STATUS" 0
else
    dt_fail "Alt+F4 ends the program within 5 s"
fi
dt_screenshot after-alt-f4 >/dev/null

dt_finish
