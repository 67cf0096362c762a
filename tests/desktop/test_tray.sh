#!/usr/bin/env bash
# The tray icon: embedded in icewm's system tray (XEmbed), drawn, and a left or a right click on
# it opens the program's menu.
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"

tray_icon_there() { dt_find_tray_icon >/dev/null; }
dt_check "a window of the program is embedded in icewm's system tray" dt_wait_until 5 tray_icon_there
icon=$(dt_find_tray_icon) || dt_abort "no tray icon"
read -r ix iy iw ih < <(dt_geometry "$icon")
dt_log "tray icon $(printf '0x%x' "$icon") at ${iw}x${ih}+${ix}+${iy}, in $(printf '0x%x' "$DT_TRAY_AREA")"
tray_in_icewm_taskbar() {
    [ $(($(dt_parent "$DT_TRAY_AREA"))) -eq "$DT_TASKBAR" ] &&
        xprop -id "$DT_TASKBAR" WM_CLASS | grep -q '"icewm"'
}
dt_check "the tray it sits in is part of icewm's taskbar ($(xprop -id "$DT_TASKBAR" WM_CLASS | cut -d= -f2))" \
    tray_in_icewm_taskbar
has_property() { xprop -id "$1" "$2" 2>/dev/null | grep -q "${3:-= }"; }
dt_check "the icon window speaks XEmbed (_XEMBED_INFO set)" has_property "$icon" _XEMBED_INFO
dt_check "the icon window is the program's ($(xprop -id "$icon" WM_CLASS | cut -d= -f2))" \
    has_property "$icon" WM_CLASS '"countdown-timer"'

dt_check "the icon is shown in the taskbar (${iw}x${ih}+${ix}+${iy})" \
    test "$(dt_window_info "$icon" | awk '{print $5}')" = IsViewable -a "$iw" -ge 16 -a "$ih" -ge 16 \
    -a "$iy" -ge $((SCREEN_H - 60))
picture=$(dt_screenshot tray-icon "${iw}x${ih}+${ix}+${iy}")
dt_check "the icon is drawn ($(dt_colours "$picture") colours)" test "$(dt_colours "$picture")" -ge 4

for button in 1 3; do
    side=left
    [ "$button" -eq 3 ] && side=right
    dt_click_tray_icon "$button"
    if dt_wait_menu 5; then
        dt_pass "$side click on the tray icon opens the menu (${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y})"
        dt_screenshot "tray-menu-$side-click" >/dev/null
        dt_check "the menu is on the screen, next to the icon" \
            test "$DT_MENU_X" -ge 0 -a "$DT_MENU_Y" -ge 0 \
            -a $((DT_MENU_X + DT_MENU_W)) -le "$SCREEN_W" -a $((DT_MENU_Y + DT_MENU_H)) -le "$SCREEN_H" \
            -a $((DT_MENU_X + DT_MENU_W)) -ge $((ix - 50)) -a "$DT_MENU_X" -le $((ix + iw + 50)) \
            -a $((DT_MENU_Y + DT_MENU_H)) -ge $((iy - 50))
        xdotool key Escape
        dt_check "Escape closes the menu" dt_wait_until 3 dt_no_menu
    else
        dt_fail "$side click on the tray icon opens the menu"
        dt_describe_windows "no menu after a $side click on the tray icon"
    fi
done

dt_finish
