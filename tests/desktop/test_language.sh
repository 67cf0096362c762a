#!/usr/bin/env bash
# language.ini as the real program writes and reads it: the file a first run writes, the Chinese
# menu of a first run, the English one chosen in config.ini, a language.ini of the user's own that
# is used and never overwritten, and a UTF-8 file with a language of its own.
#
# Texts are read back where X shows them: the window's title (_NET_WM_NAME, from MainFm.Caption);
# the menu's texts only as pictures, kept as artefacts and compared with each other.
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800

# --- helpers ---------------------------------------------------------------------------------

# start_in <folder>: starts a copy of the program that lives in <folder> (copied there when
# missing), from that folder, and waits for its window.
start_in() {
    dt_app_start_in "$1"
    dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s (from $1)"
}

# A folder for one run, with a config.ini choosing this language (none when the name is empty).
folder_choosing() {
    local folder
    folder=$(dt_temp_dir "$1")
    [ -n "$2" ] && printf '[Language]\r\nSelect=%s\r\n' "$2" >"$folder/config.ini"
    echo "$folder"
}

window_title() {
    xprop -id "$APP_WIN" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

title_is() { [ "$(window_title)" = "$1" ]; }

# menu_picture_then_exit <what> <name>: opens the window's menu, keeps a picture of it (path in MENU_SHOT),
# then chooses Exit and checks the program ends.
menu_picture_then_exit() {
    local what=$1 x y w h
    MENU_SHOT=""
    read -r x y w h < <(dt_geometry "$APP_WIN")
    if ! dt_open_menu_at $((x + w / 2)) $((y + h / 2)); then
        dt_fail "$what: the menu opens"
        return 1
    fi
    dt_pass "$what: the menu opens (${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y})"
    # The menu is drawn after it is mapped: the picture is kept once two in a row are alike.
    local region="${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y}" previous="" shot i
    for i in 1 2 3 4 5 6 7 8; do
        shot="$DT_TMP/settle-$i.png"
        "$DT_IMPORT" -silent -window root -crop "$region" +repage "$shot" 2>/dev/null
        [ -n "$previous" ] && [ "$(dt_pixels_differ "$previous" "$shot")" -eq 0 ] && break
        previous=$shot
        sleep 0.05
    done
    shot=$(dt_screenshot "$2" "$region")
    MENU_SHOT=$shot
    dt_check "$what: the menu is drawn ($(dt_colours "$MENU_SHOT") colours)" test "$(dt_colours "$MENU_SHOT")" -ge 4
    dt_menu_keys Up Return
    if dt_wait_exit "$APP_PID" 5; then
        dt_pass "$what: its last entry, Exit, ends the program"
    else
        dt_fail "$what: its last entry, Exit, ends the program within 5 s"
    fi
}

# Bounding box (WxH+X+Y) of the pixels that differ between two pictures of the same size.
difference_box() {
    "$DT_MAGICK_CONVERT" "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null
}

size_of() { "$DT_MAGICK_CONVERT" "$1" -format '%wx%h' info: 2>/dev/null; }

# Two menu pictures: the same size and not a pixel apart.
menus_alike() { same_size "$1" "$2" && [ "$(dt_pixels_differ "$1" "$2")" -eq 0 ]; }

# Two menu pictures: of different sizes, or more than 100 pixels apart.
menus_differ() { ! same_size "$1" "$2" || [ "$(dt_pixels_differ "$1" "$2")" -gt 100 ]; }

# "WxH vs WxH, N pixels differ" for messages.
menu_difference() {
    echo "$(size_of "$1") vs $(size_of "$2")$(same_size "$1" "$2" && echo ", $(dt_pixels_differ "$1" "$2") pixels differ")"
}

same_size() { [ "$("$DT_MAGICK_CONVERT" "$1" -format '%wx%h' info:)" = "$("$DT_MAGICK_CONVERT" "$2" -format '%wx%h' info:)" ]; }

hex_head() { head -c "$2" "$1" | od -An -tx1 | tr -d ' \n'; }

count_bytes() { tr -cd "$2" <"$1" | wc -c; }

# --- a first run: the file it writes, the Chinese menu ---------------------------------------
first=$(folder_choosing first-run "")
start_in "$first"
file=$first/language.ini
cp "$file" "$DT_ARTIFACTS/first-run-language.ini" 2>/dev/null
dt_check "first run: language.ini is 1716 bytes ($(stat -c %s "$file" 2>/dev/null))" \
    test "$(stat -c %s "$file" 2>/dev/null)" = 1716
dt_check "first run: its first line is the bytes 5B BC F2 CC E5 D6 D0 CE C4 5D 0D 0A ($(hex_head "$file" 12))" \
    test "$(hex_head "$file" 12)" = 5bbcf2cce5d6d0cec45d0d0a
dt_check "first run: 63 lines, each ending in CR LF (LF $(count_bytes "$file" '\n'), CR $(count_bytes "$file" '\r'), CR LF $(grep -c $'\r$' "$file"))" \
    test "$(count_bytes "$file" '\n')" = 63 -a "$(count_bytes "$file" '\r')" = 63 -a \
    "$(grep -c $'\r$' "$file")" = 63 -a "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a
decoded=$(iconv -f GBK -t UTF-8 "$file" 2>/dev/null | tr -d '\r')
dt_check "first run: it reads as GBK: [简体中文] on line 1, [English] on line 28, nine empty lines at the end" \
    test "$(sed -n 1p <<<"$decoded")" = '[简体中文]' -a "$(sed -n 28p <<<"$decoded")" = '[English]' \
    -a "$(sed -n '55,63p' <<<"$decoded" | tr -d '\n')" = "" -a -n "$(sed -n 54p <<<"$decoded")"
dt_check "first run: the window's title is 倒计时器 ('$(window_title)')" title_is 倒计时器
dt_check "first run: no config.ini yet" test ! -e "$first/config.ini"
menu_picture_then_exit "Chinese" menu-zh
menu_zh=$MENU_SHOT
dt_check "first run: config.ini afterwards says Select=简体中文" grep -q $'^Select=简体中文\r$' "$first/config.ini"

# --- English, chosen in config.ini -------------------------------------------------------------
english=$(folder_choosing english English)
start_in "$english"
dt_check "English: the window's title is '&Countdown timer' ('$(window_title)')" title_is '&Countdown timer'
menu_picture_then_exit "English" menu-en
menu_en=$MENU_SHOT
dt_check "English: the menu differs from the Chinese one ($(menu_difference "$menu_zh" "$menu_en"))" \
    menus_differ "$menu_zh" "$menu_en"
dt_check "English: the choice is kept (Select=English)" grep -q $'^Select=English\r$' "$english/config.ini"
dt_check "English: language.ini was written as on a first run" cmp -s "$file" "$english/language.ini"

# --- a section that is not in the file: the built-in English texts ---------------------------
missing=$(folder_choosing missing Klingon)
start_in "$missing"
dt_check "no such section: the title is the built-in '&Countdown timer' ('$(window_title)')" \
    title_is '&Countdown timer'
menu_picture_then_exit "no such section" menu-no-such-section
dt_check "no such section: the menu looks exactly as the English one ($(menu_difference "$menu_en" "$MENU_SHOT"))" \
    menus_alike "$menu_en" "$MENU_SHOT"

# --- the user's own language.ini: used, never overwritten ------------------------------------
own=$(folder_choosing own-file English)
printf "[English]\r\nMainFm.N3.Caption = 'Again'\r\n" >"$own/language.ini"
cp "$own/language.ini" "$DT_TMP/own-language.ini"
start_in "$own"
dt_check "own file: language.ini is not replaced at start" cmp -s "$DT_TMP/own-language.ini" "$own/language.ini"
dt_check "own file: the keys it lacks come from the built-in English ('$(window_title)')" title_is '&Countdown timer'
menu_picture_then_exit "own file" menu-own-file
menu_own=$MENU_SHOT
dt_check "own file: byte for byte as it was after the run" cmp -s "$DT_TMP/own-language.ini" "$own/language.ini"
# Only the first entry's text differs from the English menu: "Again" for "&Restart".
box=""
same_size "$menu_en" "$menu_own" && box=$(difference_box "$menu_en" "$menu_own")
dt_log "own file: the menu differs from the English one in $box (menu ${DT_MENU_W}x${DT_MENU_H})"
first_entry_only() {
    local w h x y
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} y=${BASH_REMATCH[4]}
    # Eight entries and four separators: the first entry ends before an eighth of the height,
    # the second one's text starts after it.
    [ "$w" -gt 10 ] && [ "$h" -gt 5 ] && [ $((y + h)) -le $((DT_MENU_H / 8)) ]
}
dt_check "own file: the menu differs from the English one in its first entry only ($box)" first_entry_only

# --- a UTF-8 file with a language of its own -------------------------------------------------
utf8=$(folder_choosing utf-8 Français)
{
    iconv -f GBK -t UTF-8 "$file"
    printf '%s\r\n' '[Français]' "Title = 'Minuteur Tarnovel V1.5'" "MainFm.Caption = 'Compte à rebours'" \
        "MainFm.N3.Caption = '&Recommencer'" "MainFm.N4.Caption = '&Pause'" \
        "MainFm.N5.Caption = '&Reprendre'" "MainFm.N1.Caption = '&Régler la durée'" \
        "MainFm.N12.Caption = '&Afficher'" "MainFm.N13.Caption = '&Masquer'" \
        "MainFm.Options1.Caption = '&Préférences'" "MainFm.N16.Caption = '&Quitter'" \
        "Msg1 = 'Temps restant : '" "Msg2 = 'Terminé. '"
} >"$utf8/language.ini"
cp "$utf8/language.ini" "$DT_TMP/utf8-language.ini"
start_in "$utf8"
dt_check "UTF-8 file: the window's title is the section's MainFm.Caption, 'Compte à rebours' ('$(window_title)')" \
    title_is 'Compte à rebours'
menu_picture_then_exit "UTF-8 file" menu-fr
dt_check "UTF-8 file: the menu differs from the English one ($(menu_difference "$menu_en" "$MENU_SHOT"))" \
    menus_differ "$menu_en" "$MENU_SHOT"
dt_check "UTF-8 file: byte for byte as it was after the run" cmp -s "$DT_TMP/utf8-language.ini" "$utf8/language.ini"
dt_check "UTF-8 file: the choice is kept (Select=Français)" grep -q $'^Select=Français\r$' "$utf8/config.ini"

dt_log "took $(dt_elapsed_ms) ms"
dt_finish
