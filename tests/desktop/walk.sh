# shellcheck shell=bash
# The whole program walked as a person would, from an empty profile folder, looking at every step.
# Sourced by test_walk.sh (a copy of the built program) and test_walk_deb.sh (the installed
# package), after lib.sh and dt_init. The caller provides:
#   walk_start_program   a function that starts the program (again) with the same profile folder;
#                        it sets APP_PID (the program's process, for its windows), WALK_WAIT_PID
#                        (the process whose exit status is the program's) and APP_LOG
#   WALK_PROFILE_DIR     the folder where language.ini and config.ini are to appear
# and then calls walk_run.
#
# The digits are read without reading text: the first start counts down from 00:00:06, and each
# second's picture of the window is kept. After Set time 00:00:03 the pictures must be those of
# 03, 02 and 01 from the first count, then the blinking zero. A second start must count from 03
# (three pictures before the zero) and blink exactly as the first run did after Options.

WALK_SIZE=24
WALK_COLOUR="#000080"
WALK_LANGUAGE=English
WALK_POSITION=(200 150) # left top, where the window is dragged

# ---------------------------------------------------------------------------------------------
# Helpers

# The window's title (_NET_WM_NAME, UTF-8).
walk_window_name() {
    LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# The program's shown, managed window (a dialog) titled $1.
walk_find_dialog() {
    local window
    for window in $(dt_windows_of_pid "$APP_PID"); do
        [ "$window" = "$APP_WIN" ] && continue
        [ "$(dt_window_info "$window" | awk '{print $5, $6}')" = "IsViewable no" ] || continue
        [ "$(walk_window_name "$window")" = "$1" ] || continue
        echo "$window"
        return 0
    done
    return 1
}

_walk_dialog_focused() {
    WALK_DIALOG=$(walk_find_dialog "$1") || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WALK_DIALOG" ]
}

# walk_wait_dialog <title> [seconds]: waits until the dialog is shown and has the keyboard; sets
# WALK_DIALOG.
walk_wait_dialog() { dt_wait_until "${2:-5}" _walk_dialog_focused "$1"; }

walk_has_languages() {
    local sections
    sections=$(iconv -f GB18030 -t UTF-8 "$1" 2>/dev/null | tr -d '\r' | grep '^\[')
    grep -qx '\[简体中文\]' <<<"$sections" && grep -qx '\[English\]' <<<"$sections"
}

walk_tray_icon_there() { dt_find_tray_icon >/dev/null; }

# walk_check_value <file> <section> <key> <value>: one counted check of a profile value.
walk_check_value() {
    local value
    value=$(walk_ini_value "$1" "$2" "$3")
    dt_check "$(basename "$1") [$2] $3 = $4 (is '$value')" test "$value" = "$4"
}

walk_not_viewable() { ! dt_is_viewable "$1"; }

# The dialog WALK_DIALOG, titled $1, stays on top and has no taskbar button.
walk_check_dialog() {
    local what=$1 depth main_depth difference
    dt_check "$what: on top and off the taskbar (_NET_WM_STATE has _ABOVE and _SKIP_TASKBAR)" \
        dt_wait_until 3 dt_has_state "$WALK_DIALOG" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
    dt_log "$what: _NET_WM_STATE $(dt_net_wm_state "$WALK_DIALOG" | paste -sd' ')"
    depth=$(dt_stacking_depth "$(dt_frame_of "$WALK_DIALOG")")
    main_depth=$(dt_stacking_depth "$(dt_frame_of "$APP_WIN")")
    dt_check "$what: above the timer's window (stacking depth $depth < $main_depth)" \
        test "${depth:-99}" -lt "${main_depth:-0}"
    icesh sync >/dev/null 2>&1
    dt_check "$what: no taskbar button (task pane children: $(dt_taskbar_buttons), before the start: $WALK_BUTTONS)" \
        dt_equal "$(dt_taskbar_buttons)" "$WALK_BUTTONS"
    difference=$(dt_taskbar_difference "$WALK_TASKBAR" "$(dt_taskbar_screenshot "s$WALK_STEP-taskbar-$2")")
    dt_check "$what: the taskbar looks as before the start ($difference pixels differ)" dt_equal "$difference" 0
}

# Keeps a picture as a numbered artefact (PNG) and prints its path.
walk_keep() {
    local shots file
    shots=("$DT_ARTIFACTS"/[0-9][0-9]-*.png)
    [ -e "${shots[0]}" ] || shots=()
    file=$(printf '%s/%02d-%s.png' "$DT_ARTIFACTS" $((${#shots[@]} + 1)) "$2")
    "$DT_MAGICK_CONVERT" "$1" "$file" && echo "$file"
}

# walk_pixels_of <image> <#RRGGBB>: how many pixels have exactly that colour.
walk_pixels_of() {
    "$DT_MAGICK_CONVERT" "$1" -format %c histogram:info:- 2>/dev/null |
        awk -v colour="$2" 'index(toupper($0), " " colour " ") || index(toupper($0), " " colour "\n") {
            sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# The most frequent colour of an image as #RRGGBB.
walk_main_colour() {
    "$DT_MAGICK_CONVERT" "$1" -format %c histogram:info:- 2>/dev/null | sort -rn |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr 'a-f' 'A-F'
}

# walk_ini_value <file> <section> <key>: a value of the program's profile file (CR LF lines).
walk_ini_value() {
    tr -d '\r' <"$1" | awk -v section="[$2]" -v key="$3" '
        /^\[/ { inside = ($0 == section); next }
        inside { at = index($0, "="); if (at && substr($0, 1, at - 1) == key) { print substr($0, at + 1); exit } }'
}

# A face other than the program's default that this machine has, for the font picker.
walk_pick_face() {
    local face
    for face in "DejaVu Serif" "WenQuanYi Micro Hei Mono" "Nimbus Roman"; do
        fc-list : family | tr ',' '\n' | grep -qx "$face" && { echo "$face"; return 0; }
    done
    echo "DejaVu Serif"
}

# walk_watch_digits <seconds> <frames before the blinking>: takes pictures of the main window
# (several a second) until the digits blink: a picture equal to the one two changes before. Sets
# WALK_FRAMES (picture files, each different from the one before it), WALK_SUMS (their checksums)
# and WALK_BLINK (the two pictures of the blinking zero). The pictures are of the screen, as seen.
walk_watch_digits() {
    local seconds=$1 before=$2 folder region deadline i=0 file sum n
    folder=$(dt_temp_dir frames)
    region=$(dt_region_of "$APP_WIN")
    WALK_FRAMES=()
    WALK_SUMS=()
    WALK_BLINK=()
    deadline=$(($(dt_now_ms) + seconds * 1000))
    while [ "$(dt_now_ms)" -lt "$deadline" ]; do
        i=$((i + 1))
        file=$(printf '%s/%03d.ppm' "$folder" "$i")
        "$DT_IMPORT" -silent -window root -crop "$region" +repage -depth 8 "ppm:$file" 2>/dev/null || continue
        sum=$(md5sum <"$file" | cut -c1-32)
        n=${#WALK_SUMS[@]}
        if [ "$n" -eq 0 ] || [ "${WALK_SUMS[n - 1]}" != "$sum" ]; then
            WALK_SUMS+=("$sum")
            WALK_FRAMES+=("$file")
            n=$((n + 1))
            if [ "$n" -ge $((before + 3)) ] && [ "${WALK_SUMS[n - 1]}" = "${WALK_SUMS[n - 3]}" ]; then
                WALK_BLINK=("${WALK_FRAMES[n - 2]}" "${WALK_FRAMES[n - 1]}")
                WALK_BLINK_SUMS=("${WALK_SUMS[n - 2]}" "${WALK_SUMS[n - 1]}")
                return 0
            fi
        fi
        sleep 0.08
    done
    return 1
}

# Checksums of the frames before the blinking (the last three frames are the blinking's).
walk_counted_sums() { printf '%s\n' "${WALK_SUMS[@]:0:$((${#WALK_SUMS[@]} - 3))}"; }

# The digits of one blinking picture are yellow, those of the other are yellow's inverse (blue).
walk_check_blinking() {
    local what=$1 a_yellow a_blue b_yellow b_blue
    a_yellow=$(walk_pixels_of "${WALK_BLINK[0]}" "#FFFF00")
    a_blue=$(walk_pixels_of "${WALK_BLINK[0]}" "#0000FF")
    b_yellow=$(walk_pixels_of "${WALK_BLINK[1]}" "#FFFF00")
    b_blue=$(walk_pixels_of "${WALK_BLINK[1]}" "#0000FF")
    dt_check "$what: the zero blinks, yellow and blue by turns (yellow/blue pixels: $a_yellow/$a_blue, then $b_yellow/$b_blue)" \
        test \( "$a_yellow" -gt 40 -a "$a_blue" -eq 0 -a "$b_blue" -gt 40 -a "$b_yellow" -eq 0 \) \
        -o \( "$b_yellow" -gt 40 -a "$b_blue" -eq 0 -a "$a_blue" -gt 40 -a "$a_yellow" -eq 0 \)
}

# The main window shows yellow digits (it has been drawn).
walk_digits_drawn() {
    local picture
    picture=$(dt_temp_dir drawn)/window.ppm
    "$DT_IMPORT" -silent -window root -crop "$(dt_region_of "$APP_WIN")" +repage -depth 8 "ppm:$picture" 2>/dev/null &&
        [ "$(walk_pixels_of "$picture" "#FFFF00")" -gt 40 ]
}

# Ids of the balloons the program shows: tool-tip windows larger than a tool tip of one line.
walk_balloons() {
    local window w h override
    for window in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        read -r _ _ w h _ override < <(dt_window_info "$window")
        if [ "$override" != "yes" ] || [ "${w:-0}" -le 100 ] || [ "${h:-0}" -le 40 ]; then continue; fi
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP' &&
            echo "$window"
    done
}

_walk_new_balloon() {
    local window
    for window in $(walk_balloons); do
        grep -qx "$window" <<<"$WALK_OLD_BALLOONS" && continue
        WALK_BALLOON=$window
        return 0
    done
    return 1
}

walk_no_balloon() { [ -z "$(walk_balloons)" ]; }

# walk_menu <x> <y> <name>: opens the context menu with a right click; keeps its picture in
# WALK_MENU_PICTURE.
walk_menu() {
    local region before="" now
    dt_open_menu_at "$1" "$2" || return 1
    region="${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y}"
    now=$(dt_temp_dir menu)/menu.ppm
    # Drawn once two pictures in a row are alike.
    for _ in $(seq 1 20); do
        sleep 0.1
        "$DT_IMPORT" -silent -window root -crop "$region" +repage -depth 8 "ppm:$now" 2>/dev/null
        [ -n "$before" ] && cmp -s "$now" "$before" && break
        cp "$now" "$now.before"
        before="$now.before"
    done
    WALK_MENU_PICTURE=$(walk_keep "$now" "$3")
}

walk_step() {
    WALK_STEP=$1
    shift
    dt_log "--- step $WALK_STEP: $* ---"
}

# ---------------------------------------------------------------------------------------------
# The walk

walk_run() {
    local x y w h cx cy i first_sums face expected_colour value difference
    face=$(walk_pick_face)

    walk_step 1 "first start from an empty folder"
    WALK_BUTTONS=$(dt_taskbar_buttons)
    WALK_TASKBAR=$(dt_taskbar_screenshot s1-taskbar-before-start)
    dt_check "the profile folder holds no profile files yet ($WALK_PROFILE_DIR)" \
        test ! -e "$WALK_PROFILE_DIR/language.ini" -a ! -e "$WALK_PROFILE_DIR/config.ini"
    local started
    started=$(dt_now_ms)
    walk_start_program
    dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
    dt_log "main window $(printf '0x%x' "$APP_WIN") shown $(($(dt_now_ms) - started)) ms after the start"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    dt_wait_until 3 walk_digits_drawn
    dt_screenshot s1-first-start >/dev/null
    # The count from 06 to the blinking zero: about 8 s, watched from the first second on.
    walk_watch_digits 14 1 || dt_describe_windows "the digits did not come to a blinking zero within 14 s"
    dt_check "window at 0,0 (at $x,$y, ${w}x${h})" test "$x" -eq 0 -a "$y" -eq 0
    dt_check "Chinese captions: the window's title is 倒计时器 ('$(walk_window_name "$APP_WIN")')" \
        test "$(walk_window_name "$APP_WIN")" = "倒计时器"
    dt_check "language.ini was written into the profile folder" test -s "$WALK_PROFILE_DIR/language.ini"
    dt_check "language.ini holds the Chinese and the English texts (code page 936)" \
        walk_has_languages "$WALK_PROFILE_DIR/language.ini"
    dt_check "no config.ini yet" test ! -e "$WALK_PROFILE_DIR/config.ini"
    dt_check "the tray icon is embedded in icewm's tray" dt_wait_until 5 walk_tray_icon_there
    dt_check "the digits change while counting (${#WALK_FRAMES[@]} different pictures)" \
        test "${#WALK_FRAMES[@]}" -ge 2
    dt_check "the digits come to a blinking zero" test "${#WALK_BLINK[@]}" -eq 2
    [ "${#WALK_BLINK[@]}" -eq 2 ] || dt_abort "no count to read the digits by"
    first_sums=$(walk_counted_sums)
    dt_check "they count from 00:00:06: six pictures, one a second, before the zero ($(wc -l <<<"$first_sums"))" \
        test "$(wc -l <<<"$first_sums")" -eq 6
    for i in 0 1 2 3 4 5; do
        walk_keep "${WALK_FRAMES[i]}" "s1-digits-0$((6 - i))" >/dev/null
    done
    walk_keep "${WALK_BLINK[0]}" s1-digits-zero-a >/dev/null
    walk_keep "${WALK_BLINK[1]}" s1-digits-zero-b >/dev/null
    walk_check_blinking "first start"
    # The pictures of 03, 02 and 01 in the first start's font and colours.
    local reference_sums
    reference_sums=$(sed -n '4,6p' <<<"$first_sums")
    # The balloon of this first zero is clicked away, so that the next one is seen to come.
    WALK_OLD_BALLOONS=""
    if dt_wait_until 3 _walk_new_balloon; then
        dt_pass "the first zero shows a balloon too"
        read -r x y w h < <(dt_geometry "$WALK_BALLOON")
        dt_pointer_to $((x + w / 2)) $((y + h / 2))
        xdotool click 1
        dt_check "a click on the balloon closes it" dt_wait_until 3 walk_no_balloon
        WALK_OLD_BALLOONS=$WALK_BALLOON
    else
        dt_fail "the first zero shows a balloon"
    fi

    walk_step 2 "Set time 00:00:03 through the menu and the dialog, by keyboard"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    cx=$((x + w / 2))
    cy=$((y + h / 2))
    walk_menu "$cx" "$cy" s2-menu-chinese || dt_abort "no context menu on a right click over the window"
    WALK_MENU_CHINESE=$WALK_MENU_PICTURE
    dt_pass "the menu opens (${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y})"
    dt_screenshot s2-menu-chinese-screen >/dev/null
    dt_menu_keys Down Down Down Down Return # the fourth entry: Set time
    walk_wait_dialog "设定时间" || dt_abort "the Set time dialog (设定时间) did not open with the keyboard in it"
    dt_pass "Set time opens the dialog titled 设定时间, which takes the keyboard"
    walk_check_dialog "Set time dialog" set-time
    dt_screenshot s2-set-time-dialog >/dev/null
    xdotool type --delay 60 000003
    sleep 0.2
    dt_screenshot s2-set-time-typed "$(dt_region_of "$(dt_frame_of "$WALK_DIALOG")")" >/dev/null
    xdotool key Return
    dt_check "Enter closes the dialog" dt_wait_until 3 walk_not_viewable "$WALK_DIALOG"

    walk_step 3 "the digits count 3, 2, 1; the balloon and the blinking at zero"
    walk_watch_digits 10 1
    dt_check "the digits come to a blinking zero again" test "${#WALK_BLINK[@]}" -eq 2
    # Before the new count the zero of before may still show once or twice.
    local counted
    [ "${#WALK_BLINK[@]}" -eq 2 ] || dt_abort "no count to read the digits by"
    counted=$(walk_counted_sums | grep -vxF -e "${WALK_BLINK_SUMS[0]}" -e "${WALK_BLINK_SUMS[1]}")
    dt_check "they count 00:00:03, 00:00:02, 00:00:01: the pictures of the first count's 03, 02, 01" \
        test "$counted" = "$reference_sums"
    for i in "${!WALK_FRAMES[@]}"; do
        [ "$i" -ge $((${#WALK_FRAMES[@]} - 1)) ] && break
        walk_keep "${WALK_FRAMES[i]}" "s3-digits-$i" >/dev/null
    done
    walk_check_blinking "after Set time"
    if dt_wait_until 3 _walk_new_balloon; then
        read -r x y w h < <(dt_geometry "$WALK_BALLOON")
        dt_pass "at zero a new balloon appears (${w}x${h}+${x}+${y})"
        dt_check "the balloon is on the screen" \
            test "$x" -ge 0 -a "$y" -ge 0 -a $((x + w)) -le "$SCREEN_W" -a $((y + h)) -le "$SCREEN_H"
        dt_screenshot s3-balloon >/dev/null
        dt_screenshot s3-balloon-only "${w}x${h}+${x}+${y}" >/dev/null
    else
        dt_fail "at zero a new balloon appears"
        dt_describe_windows "no balloon at zero"
    fi

    walk_step 4 "Options: background colour, display font, English"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    local size_before="${w}x${h}"
    walk_menu $((x + w / 2)) $((y + h / 2)) s4-menu-for-options || dt_abort "no context menu"
    dt_menu_keys Down Down Down Down Down Down Down Return # the seventh entry: Options
    walk_wait_dialog "选项" || dt_abort "the Options dialog (选项) did not open with the keyboard in it"
    dt_pass "Options opens the dialog titled 选项, which takes the keyboard"
    local options=$WALK_DIALOG
    walk_check_dialog "Options dialog" options
    dt_screenshot s4-options-dialog >/dev/null
    # At its first showing the default button (OK) has the keyboard; the tab order is
    # font "...", language, colour "...", Cancel, OK.
    xdotool key Tab space
    walk_wait_dialog "Font" || dt_abort "the font picker did not open from the font's ... button"
    dt_pass "the font's ... button opens the font picker"
    local picker=$WALK_DIALOG
    walk_check_dialog "font picker" font-picker
    xdotool key ctrl+a
    xdotool type --delay 30 "$face"
    xdotool key alt+s ctrl+a
    xdotool type --delay 30 "$WALK_SIZE"
    sleep 0.2
    dt_screenshot s4-font-picker >/dev/null
    xdotool key Return
    dt_check "Enter closes the font picker" dt_wait_until 3 walk_not_viewable "$picker"
    walk_wait_dialog "选项" || dt_abort "the Options dialog did not get the keyboard back"
    xdotool key Tab Tab space
    walk_wait_dialog "Select Color" || dt_abort "the colour picker did not open from the colour's ... button"
    dt_pass "the background colour's ... button opens the colour picker"
    local colours=$WALK_DIALOG
    walk_check_dialog "colour picker" colour-picker
    xdotool key alt+h ctrl+a
    xdotool type --delay 30 "$WALK_COLOUR"
    sleep 0.2
    dt_screenshot s4-colour-picker >/dev/null
    xdotool key Return
    dt_check "Enter closes the colour picker" dt_wait_until 3 walk_not_viewable "$colours"
    walk_wait_dialog "选项" || dt_abort "the Options dialog did not get the keyboard back"
    xdotool key shift+Tab ctrl+a
    xdotool type --delay 30 "$WALK_LANGUAGE"
    sleep 0.2
    dt_screenshot s4-options-english-typed "$(dt_region_of "$(dt_frame_of "$options")")" >/dev/null
    xdotool key Return
    dt_check "Enter (OK) closes the Options dialog" dt_wait_until 3 walk_not_viewable "$options"
    dt_check "English captions: the window's title is &Countdown timer ('$(walk_window_name "$APP_WIN")')" \
        dt_wait_until 2 test "$(walk_window_name "$APP_WIN")" = "&Countdown timer"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    WALK_OPTIONS_SIZE="${w}x${h}"
    dt_check "the larger font makes a larger window ($size_before before, $WALK_OPTIONS_SIZE now)" \
        test "$w" -gt "${size_before%x*}" -a "$h" -gt "${size_before#*x}"
    walk_watch_digits 6 0
    dt_check "the digits blink at zero in the new font" test "${#WALK_BLINK[@]}" -eq 2
    [ "${#WALK_BLINK[@]}" -eq 2 ] || dt_abort "no blinking to compare the second start with"
    WALK_OPTIONS_BLINK=$(printf '%s\n' "${WALK_BLINK_SUMS[@]}" | sort)
    walk_keep "${WALK_BLINK[0]}" s4-digits-after-options-a >/dev/null
    walk_keep "${WALK_BLINK[1]}" s4-digits-after-options-b >/dev/null
    value=$(walk_main_colour "${WALK_BLINK[0]}")
    dt_check "the panel shows the picked colour $WALK_COLOUR (its most frequent pixel: $value)" \
        test "$value" = "$WALK_COLOUR"

    walk_step 5 "the menu in English; a drag; Exit"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    walk_menu $((x + w / 2)) $((y + h / 2)) s5-menu-english || dt_abort "no context menu"
    WALK_MENU_ENGLISH=$WALK_MENU_PICTURE
    dt_screenshot s5-menu-english-screen >/dev/null
    difference=$(dt_pixels_differ "$WALK_MENU_CHINESE" "$WALK_MENU_ENGLISH")
    dt_check "the menu reads differently than before ($difference pixels differ)" test "$difference" -gt 100
    xdotool key Escape
    dt_check "Escape closes the menu" dt_wait_until 3 dt_no_menu
    local gx=$((w / 2)) gy=$((h / 2))
    dt_drag_to $((x + gx)) $((y + gy)) $((WALK_POSITION[0] + gx)) $((WALK_POSITION[1] + gy))
    dt_drag_release
    dt_check "dragged to ${WALK_POSITION[0]},${WALK_POSITION[1]} ($(dt_geometry "$APP_WIN" | cut -d' ' -f1,2))" \
        dt_wait_until 2 dt_at "$APP_WIN" "${WALK_POSITION[0]}" "${WALK_POSITION[1]}"
    dt_screenshot s5-dragged >/dev/null
    read -r x y w h < <(dt_geometry "$APP_WIN")
    walk_menu $((x + w / 2)) $((y + h / 2)) s5-menu-for-exit || dt_abort "no context menu"
    dt_menu_keys Up Return # the last entry: Exit
    if dt_wait_exit "$WALK_WAIT_PID" 5; then
        dt_pass "Exit ends the program"
        dt_check "with exit status 0 (was $DT_EXIT_STATUS)" dt_equal "$DT_EXIT_STATUS" 0
    else
        dt_fail "Exit ends the program within 5 s"
    fi
    dt_check "no window of the program is left" test -z "$(dt_windows_of_pid "$APP_PID")"

    walk_step 6 "config.ini holds every choice"
    local config="$WALK_PROFILE_DIR/config.ini"
    dt_check "config.ini was written into the profile folder" test -s "$config"
    cp "$config" "$DT_ARTIFACTS/config-after-first-run.ini" 2>/dev/null
    expected_colour=$((16#${WALK_COLOUR:5:2} << 16 | 16#${WALK_COLOUR:3:2} << 8 | 16#${WALK_COLOUR:1:2}))
    walk_check_value "$config" Backgound Color "$expected_colour"
    walk_check_value "$config" Font Size "$WALK_SIZE"
    walk_check_value "$config" Font Name "$face"
    walk_check_value "$config" Time SetTime 00:00:03
    walk_check_value "$config" Language Select "$WALK_LANGUAGE"
    walk_check_value "$config" Position Left "${WALK_POSITION[0]}"
    walk_check_value "$config" Position Top "${WALK_POSITION[1]}"

    walk_step 7 "a second start restores them all"
    started=$(dt_now_ms)
    walk_start_program
    dt_wait_main_window 10 || dt_abort "the main window did not appear the second time within 10 s"
    dt_log "main window shown $(($(dt_now_ms) - started)) ms after the second start"
    read -r x y w h < <(dt_geometry "$APP_WIN")
    dt_screenshot s7-second-start >/dev/null
    dt_wait_until 3 walk_digits_drawn
    walk_watch_digits 12 1 || dt_describe_windows "the digits did not come to a blinking zero within 12 s"
    dt_check "the window is where it was dragged (at $x,$y)" \
        test "$x" -eq "${WALK_POSITION[0]}" -a "$y" -eq "${WALK_POSITION[1]}"
    dt_check "the window has the size the chosen font gave it (${w}x${h}, was $WALK_OPTIONS_SIZE)" \
        test "${w}x${h}" = "$WALK_OPTIONS_SIZE"
    dt_check "English captions at once: the window's title is &Countdown timer" \
        test "$(walk_window_name "$APP_WIN")" = "&Countdown timer"
    local second_sums
    second_sums=$(walk_counted_sums)
    dt_check "the digits count from 00:00:03: three pictures, one a second, before the zero ($(wc -l <<<"$second_sums"))" \
        test "$(wc -l <<<"$second_sums")" -eq 3
    for i in "${!WALK_FRAMES[@]}"; do
        [ "$i" -ge $((${#WALK_FRAMES[@]} - 1)) ] && break
        walk_keep "${WALK_FRAMES[i]}" "s7-digits-$i" >/dev/null
    done
    dt_check "the zero blinks exactly as after Options: same font, colours and panel" \
        test "$(printf '%s\n' "${WALK_BLINK_SUMS[@]}" | sort)" = "$WALK_OPTIONS_BLINK"
    value=$(walk_main_colour "${WALK_FRAMES[0]}")
    dt_check "the panel shows the picked colour $WALK_COLOUR from the start (most frequent pixel: $value)" \
        test "$value" = "$WALK_COLOUR"
    walk_menu $((x + w / 2)) $((y + h / 2)) s7-menu-english || dt_abort "no context menu"
    dt_screenshot s7-menu-english-screen >/dev/null
    difference=$(dt_pixels_differ "$WALK_MENU_ENGLISH" "$WALK_MENU_PICTURE")
    dt_check "the menu reads in English as before the exit ($difference pixels differ)" \
        test "$difference" -le 20
    dt_menu_keys Up Return
    dt_check "Exit ends the second run" dt_wait_exit "$WALK_WAIT_PID" 5
    dt_check "config.ini keeps the choices" test "$(walk_ini_value "$config" Language Select)" = "$WALK_LANGUAGE"
}
