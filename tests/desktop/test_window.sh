#!/usr/bin/env bash
# The main window as a person sees it: at the top-left corner, small, without a frame, above other
# windows, without a taskbar button; and still without one after Hide and Show from the menus.
#
# How "no taskbar button" is seen: icewm draws one button per task as a child window of its
# "TaskPane" window. The test counts those children and compares a picture of the task pane with
# one taken before the program started (the tray, right of the task pane, is left out; any
# balloon or tooltip of the program is painted over in both pictures). An ordinary window
# (xmessage) started at the end must then get a button: that shows both ways see buttons at all,
# and, as icewm handles windows in order, that the timer's window was not merely not handled yet.
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800

buttons_before=$(dt_taskbar_buttons)
dt_screenshot before-start >/dev/null
taskbar_before=$(dt_taskbar_screenshot taskbar-before-start)
dt_log "icewm's task pane has $buttons_before buttons before the program starts"

# Pixels of the task pane that differ from the picture taken before the program started.
taskbar_difference() { dt_taskbar_difference "$taskbar_before" "$(dt_taskbar_screenshot "$1")"; }

# --- shown at start --------------------------------------------------------------------------
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
dt_log "main window $(printf '0x%x' "$APP_WIN")"
dt_screenshot started >/dev/null

read -r x y w h < <(dt_geometry "$APP_WIN")
dt_check "window at 0,0 (at $x,$y)" test "$x" -eq 0 -a "$y" -eq 0
dt_check "window small but there (${w}x${h})" test "$w" -ge 40 -a "$w" -le 400 -a "$h" -ge 15 -a "$h" -le 160

frame=$(dt_frame_of "$APP_WIN")
read -r fx fy fw fh < <(dt_geometry "$frame")
dt_check "no window-manager decoration: frame ${fw}x${fh}+${fx}+${fy} = window ${w}x${h}+${x}+${y}" \
    test "$fx" -eq "$x" -a "$fy" -eq "$y" -a "$fw" -eq "$w" -a "$fh" -eq "$h"
extents=$(dt_frame_extents "$APP_WIN")
dt_check "_NET_FRAME_EXTENTS all 0 or unset ('$extents')" \
    test -z "$extents" -o "$(echo "$extents" | tr -s ' ')" = "0 0 0 0"

dt_check "_NET_WM_STATE has _NET_WM_STATE_ABOVE and _NET_WM_STATE_SKIP_TASKBAR" \
    dt_wait_until 3 dt_has_state "$APP_WIN" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
dt_log "_NET_WM_STATE: $(dt_net_wm_state "$APP_WIN" | paste -sd' ')"

icesh sync >/dev/null 2>&1
dt_check "no taskbar button at start (task pane children: $(dt_taskbar_buttons), before: $buttons_before)" \
    dt_equal "$(dt_taskbar_buttons)" "$buttons_before"
difference=$(taskbar_difference taskbar-at-start)
dt_check "taskbar looks as before the program started ($difference pixels differ)" dt_equal "$difference" 0

# --- Hide from the window's menu -------------------------------------------------------------
dt_open_menu_at $((x + w / 2)) $((y + h / 2)) || dt_abort "no context menu on a right click over the window"
dt_screenshot window-menu >/dev/null
dt_menu_keys Down Down Down Down Down Down Return # the sixth entry: hide
dt_check "Hide takes the window off the screen" dt_wait_until 5 dt_main_window_hidden
dt_check "the menu has closed" dt_wait_until 2 dt_no_menu
dt_screenshot hidden >/dev/null

# --- Show from the tray icon's menu ----------------------------------------------------------
dt_click_tray_icon 1 || dt_abort "no tray icon to click"
dt_wait_menu 5 || { dt_describe_windows "no menu"; dt_abort "no menu on a left click on the tray icon"; }
dt_screenshot tray-menu >/dev/null
dt_menu_keys Down Down Down Down Down Return # the fifth entry: show
dt_check "Show brings the window back" dt_wait_main_window 5
read -r x y w h < <(dt_geometry "$APP_WIN")
dt_check "shown again at 0,0 (at $x,$y)" test "$x" -eq 0 -a "$y" -eq 0
dt_check "after Hide and Show _NET_WM_STATE still has _NET_WM_STATE_SKIP_TASKBAR and _ABOVE" \
    dt_wait_until 3 dt_has_state "$APP_WIN" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
dt_log "_NET_WM_STATE: $(dt_net_wm_state "$APP_WIN" | paste -sd' ')"
dt_screenshot shown-again >/dev/null

icesh sync >/dev/null 2>&1
dt_check "no taskbar button after Hide and Show (task pane children: $(dt_taskbar_buttons))" \
    dt_equal "$(dt_taskbar_buttons)" "$buttons_before"
difference=$(taskbar_difference taskbar-after-show)
dt_check "taskbar looks as before after Hide and Show ($difference pixels differ)" dt_equal "$difference" 0

# --- An ordinary window for comparison, over the timer's corner ------------------------------
xmessage -name countdown-desktop-probe -geometry +0+0 "an ordinary window" >/dev/null 2>&1 &
DT_OTHER_PIDS+=($!)
probe_pid=$!
dt_check "an ordinary window gets a taskbar button (the way of looking works)" \
    dt_wait_until 5 dt_taskbar_buttons_are $((buttons_before + 1))
probe_window=$(xdotool search --classname '^countdown-desktop-probe$' 2>/dev/null | head -1)
dt_wait_until 3 dt_is_viewable "$probe_window"
icesh sync >/dev/null 2>&1
dt_check "still no taskbar button of the timer beside it" dt_equal "$(dt_taskbar_buttons)" $((buttons_before + 1))
probe_difference=$(taskbar_difference taskbar-with-ordinary-window)
dt_check "the ordinary window's button shows in the picture ($probe_difference pixels differ)" \
    test "$probe_difference" -gt 100
timer_depth=$(dt_stacking_depth "$(dt_frame_of "$APP_WIN")")
probe_depth=$(dt_stacking_depth "$(dt_frame_of "$probe_window")")
dt_check "the timer stays above the newer, focused window (depth $timer_depth < $probe_depth)" \
    test "${timer_depth:-99}" -lt "${probe_depth:-0}"
dt_screenshot above-ordinary-window >/dev/null
dt_kill_pid "$probe_pid"

dt_finish
