#!/usr/bin/env bash
# config.ini and language.ini as the real program keeps them: a first run writes language.ini at
# once and config.ini only at its end; the window's place survives a restart; SIGTERM, SIGINT and
# SIGHUP save too; lines written by hand survive a run; a folder or file that cannot be written
# never stops Exit (run as an ordinary user, since root may write anywhere).
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800

# Read-only folders are made writable again before the test's folder is removed (for a run that is
# not root's), however the script ends; the exit status passes on to lib.sh's clean-up.
cleanup_writable() {
    local status=$?
    [ -n "$DT_TMP" ] && chmod -R u+w "$DT_TMP" 2>/dev/null
    (exit "$status")
    dt_cleanup
}
trap cleanup_writable EXIT

# --- helpers ---------------------------------------------------------------------------------

# start_and_wait <folder> [command prefix...]: starts the program there and waits for its window.
start_and_wait() {
    dt_app_start_in "$@"
    dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s (from $1)"
}

# exit_by_menu <what> [picture name]: Exit from the window's menu (the last entry), with a picture
# of the menu when named; checks the program ends within 5 s and with status 0. EXIT_MS holds how
# long it took.
exit_by_menu() {
    local what=$1 seconds=5 x y w h pressed
    read -r x y w h < <(dt_geometry "$APP_WIN")
    dt_open_menu_at $((x + w / 2)) $((y + h / 2)) || { dt_fail "$what: no menu for Exit"; return 1; }
    dt_menu_keys Up
    [ -n "${2:-}" ] && dt_screenshot "$2" "${DT_MENU_W}x${DT_MENU_H}+${DT_MENU_X}+${DT_MENU_Y}" >/dev/null
    pressed=$(dt_now_ms)
    xdotool key Return
    if dt_wait_exit "$APP_PID" "$seconds"; then
        EXIT_MS=$(($(dt_now_ms) - pressed))
        dt_pass "$what: Exit ends the program, after $EXIT_MS ms"
        dt_check "$what: with exit status 0 (was $DT_EXIT_STATUS)" dt_equal "$DT_EXIT_STATUS" 0
    else
        dt_fail "$what: Exit ends the program within $seconds s"
        return 1
    fi
}

# drag_window_to <x> <y>: drags the window by the middle of its digits so its corner goes to x, y.
drag_window_to() {
    local x y w h
    read -r x y w h < <(dt_geometry "$APP_WIN")
    dt_drag_to $((x + w / 2)) $((y + h / 2)) $(($1 + w / 2)) $(($2 + h / 2)) 4
    dt_drag_release
    dt_wait_until 2 dt_at "$APP_WIN" "$1" "$2"
}

# ini_value <file> <section> <key>: the value as written (the line's text after "key=").
ini_value() {
    tr -d '\r' <"$1" | awk -v section="[$2]" -v key="$3" '
        /^\[/ { inside = ($0 == section); next }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }'
}

# ini_is <file> <section> <key> <value>
ini_is() { [ -f "$1" ] && [ "$(ini_value "$1" "$2" "$3")" = "$4" ]; }

# saved_place <file> <top> <left>: [Position] holds that place.
saved_place() { ini_is "$1" Position Top "$2" && ini_is "$1" Position Left "$3"; }

# "Top,Left" as written, for messages.
place_of() { echo "$(ini_value "$1" Position Top),$(ini_value "$1" Position Left)"; }

# Every line ends in CR LF: as many CR LF pairs as line feeds, and the file ends in one.
all_lines_crlf() {
    local lf crlf
    [ -s "$1" ] || return 1
    lf=$(tr -cd '\n' <"$1" | wc -c)
    crlf=$(grep -c $'\r$' "$1")
    [ "$lf" -gt 0 ] && [ "$lf" -eq "$crlf" ] && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ]
}

# same_bytes <expected> <actual>: identical; a difference goes into the log.
same_bytes() {
    cmp -s "$1" "$2" && return 0
    dt_log "  expected $1 / written $2:"
    diff <(od -c "$1") <(od -c "$2") | head -20 | sed 's/^/    /'
    return 1
}

file_size() { stat -c %s "$1" 2>/dev/null || echo none; }

# The names in a folder, sorted, on one line.
files_in() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | paste -sd' '; }

new_folder() {
    local folder
    folder=$(dt_temp_dir "$1")
    chmod 755 "$folder"
    echo "$folder"
}

# --- a first run -------------------------------------------------------------------------------
first=$(new_folder first-run)
start_and_wait "$first"
dt_check "first run: language.ini is written at start, 1716 bytes ($(file_size "$first/language.ini"))" \
    test "$(file_size "$first/language.ini")" = 1716
dt_check "first run: no config.ini while it runs" test ! -e "$first/config.ini"
dt_screenshot first-run >/dev/null
exit_by_menu "first run" first-run-exit-chosen
config=$first/config.ini
dt_check "first run: Exit wrote config.ini" test -s "$config"
cp "$config" "$DT_ARTIFACTS/first-run-config.ini" 2>/dev/null
dt_check "first run: every line of config.ini ends in CR LF" all_lines_crlf "$config"
face=$(ini_value "$config" Font Name)
dt_check "first run: [Font] Name holds a face name ('$face')" test -n "$face"
expected=$(dt_temp_dir expected)/config.ini
printf '%s\r\n' '[Position]' 'Top=0' 'Left=0' '[Font]' 'Charset=134' 'Color=65535' 'Height=-21' \
    "Name=$face" 'Size=16' '[Backgound]' 'Color=0' '[Time]' 'SetTime=00:00:06' '[Language]' \
    'Select=简体中文' >"$expected"
# Each value on its own, for a message that names what differs.
wrong_values=""
for entry in Position:Top:0 Position:Left:0 Font:Charset:134 Font:Color:65535 Font:Height:-21 \
    Font:Size:16 Backgound:Color:0 Time:SetTime:00:00:06 Language:Select:简体中文; do
    IFS=: read -r section key value <<<"$entry" # the value keeps its own colons
    ini_is "$config" "$section" "$key" "$value" ||
        wrong_values+=" [$section] $key='$(ini_value "$config" "$section" "$key")' (not $value)"
done
dt_check "first run: Top 0, Left 0, Charset 134, Color 65535, Height -21, Size 16, background 0,\
 SetTime 00:00:06, Select 简体中文${wrong_values:+; wrong:$wrong_values}" test -z "$wrong_values"
dt_check "first run: config.ini is exactly the first run's lines, sections and keys in order" \
    same_bytes "$expected" "$config"

# --- the window's place survives a restart ---------------------------------------------------
place=$(new_folder position)
start_and_wait "$place"
dt_check "position: dragged by its digits, the window goes to 100,50" drag_window_to 100 50
dt_screenshot dragged-to-100-50 >/dev/null
exit_by_menu "position"
dt_check "position: config.ini has Top=50 Left=100 (Top,Left: $(place_of "$place/config.ini"))" \
    saved_place "$place/config.ini" 50 100
start_and_wait "$place"
dt_check "position: started again, the window is at 100,50 (at $(dt_geometry "$APP_WIN" | cut -d' ' -f1,2))" \
    dt_wait_until 2 dt_at "$APP_WIN" 100 50
dt_screenshot restarted-at-100-50 >/dev/null
dt_kill_pid "$APP_PID"

# --- told to stop from outside -----------------------------------------------------------------
for signal in TERM INT HUP; do
    folder=$(new_folder "sig$signal")
    start_and_wait "$folder"
    if [ "$signal" = TERM ]; then
        dt_check "SIGTERM: window dragged to 200,120 first" drag_window_to 200 120
        top=120 left=200
    else
        top=0 left=0
    fi
    dt_check "SIG$signal: no config.ini before the signal" test ! -e "$folder/config.ini"
    sent=$(dt_now_ms)
    kill -"$signal" "$APP_PID"
    if dt_wait_exit "$APP_PID" 5; then
        dt_pass "SIG$signal ends the program, after $(($(dt_now_ms) - sent)) ms"
        dt_check "SIG$signal: with exit status 0 (was $DT_EXIT_STATUS)" dt_equal "$DT_EXIT_STATUS" 0
    else
        dt_fail "SIG$signal ends the program within 5 s"
    fi
    dt_check "SIG$signal: config.ini was written, Top=$top Left=$left (Top,Left: $(place_of "$folder/config.ini"))" \
        saved_place "$folder/config.ini" "$top" "$left"
    dt_check "SIG$signal: the whole file is there (last key [Language] Select)" \
        ini_is "$folder/config.ini" Language Select 简体中文
done

# --- lines written by hand survive a run -------------------------------------------------------
hand=$(new_folder by-hand)
# A comment inside [Position] and an unknown section between two of the program's.
printf '%s\r\n' '[Position]' 'Top=0' '; mine' 'Left=0' '[Font]' 'Charset=134' 'Color=65535' \
    'Height=-21' "Name=$face" 'Size=16' '[Backgound]' 'Color=0' '[Extra]' 'Keep=1' '[Time]' \
    'SetTime=00:00:06' '[Language]' 'Select=简体中文' >"$hand/config.ini"
cp "$hand/config.ini" "$DT_ARTIFACTS/by-hand-before.ini"
# What it must be afterwards: the same bytes with the new place.
sed -e 's/^Top=0\r$/Top=50\r/' -e 's/^Left=0\r$/Left=100\r/' "$hand/config.ini" >"$expected"
start_and_wait "$hand"
dt_check "by hand: window dragged to 100,50" drag_window_to 100 50
exit_by_menu "by hand"
cp "$hand/config.ini" "$DT_ARTIFACTS/by-hand-after.ini"
dt_check "by hand: '; mine' is still the third line" \
    test "$(sed -n 3p "$hand/config.ini")" = $'; mine\r'
dt_check "by hand: [Extra] Keep=1 is still there, lines 13 and 14" \
    test "$(sed -n '13,14p' "$hand/config.ini" | tr -d '\r' | paste -sd' ')" = "[Extra] Keep=1"
dt_check "by hand: the file is byte for byte as before but for Top=50 and Left=100" \
    same_bytes "$expected" "$hand/config.ini"

# --- files that cannot be written, as an ordinary user -------------------------------------------
# Root may write anywhere, so the program runs as "nobody" then (setpriv starts it in place, so the
# process id stays the program's). A test run by another user runs it as that user.
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || dt_abort "missing tool: setpriv (util-linux)"
    user=nobody
    as_user=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
    chown_user() { chown "$user" "$@"; }
else
    user=$(id -un)
    as_user=()
    chown_user() { :; }
fi
# The test's folder must be open to that user, and X's socket too.
chmod 711 "$DT_TMP"
x_socket=/tmp/.X11-unix/X${DISPLAY#:}
dt_log "the program runs as $user; X socket $(stat -c '%A %U' "$x_socket" 2>&1)"

# user_env <home> <config home>: the command prefix that runs the program as the user.
user_env() {
    local runtime
    runtime=$(new_folder runtime)
    chown_user "$runtime"
    chmod 700 "$runtime"
    USER_RUN=("${as_user[@]}" env DISPLAY="$DISPLAY" HOME="$1" XDG_CONFIG_HOME="$2"
        XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb)
}

# (a) config.ini a read-only file in a writable folder
base=$(new_folder read-only-file)
mkdir -p "$base/app" "$base/home/.config"
cp "$DT_EXE" "$base/app/countdown-timer"
printf '%s\r\n' '; kept as it is' '[Position]' 'Top=50' 'Left=100' '[Time]' 'SetTime=00:01:00' \
    >"$base/app/config.ini"
cp "$base/app/config.ini" "$base/config-before.ini"
chmod 444 "$base/app/config.ini"
chown_user -R "$base/app" "$base/home"
user_env "$base/home" "$base/home/.config"
start_and_wait "$base/app" "${USER_RUN[@]}"
dt_check "read-only config.ini: the program runs as $user ($(ps -o user= -p "$APP_PID"))" \
    test "$(ps -o user= -p "$APP_PID")" = "$user"
dt_check "read-only config.ini: it is read (the window at 100,50)" dt_wait_until 2 dt_at "$APP_WIN" 100 50
dt_check "read-only config.ini: language.ini written beside the program" test -s "$base/app/language.ini"
exit_by_menu "read-only config.ini" && dt_check "read-only config.ini: ended within 2 s ($EXIT_MS ms)" \
    test "$EXIT_MS" -le 2000
dt_check "read-only config.ini: the old file is unchanged" same_bytes "$base/config-before.ini" "$base/app/config.ini"
dt_check "read-only config.ini: nothing went to the user's folder instead" \
    test ! -e "$base/home/.config/countdown-timer"
dt_check "read-only config.ini: no temporary file left beside it ($(files_in "$base/app"))" \
    test "$(files_in "$base/app")" = "config.ini countdown-timer language.ini"

# (b) the program's folder read-only: both files in the user's configuration folder
base=$(new_folder read-only-folder)
mkdir -p "$base/app" "$base/home/.config"
cp "$DT_EXE" "$base/app/countdown-timer"
chmod 555 "$base/app"
chown_user -R "$base/home"
user_env "$base/home" "$base/home/.config"
start_and_wait "$base/app" "${USER_RUN[@]}"
user_folder=$base/home/.config/countdown-timer
dt_check "read-only folder: language.ini written to \$XDG_CONFIG_HOME/countdown-timer" \
    test -s "$user_folder/language.ini"
dt_check "read-only folder: the same 1716 bytes ($(file_size "$user_folder/language.ini"))" \
    test "$(file_size "$user_folder/language.ini")" = 1716
dt_check "read-only folder: the window's title is the Chinese one ($(xprop -id "$APP_WIN" _NET_WM_NAME | cut -d= -f2))" \
    test "$(xprop -id "$APP_WIN" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "倒计时器"'
dt_check "read-only folder: window dragged to 100,50" drag_window_to 100 50
exit_by_menu "read-only folder"
dt_check "read-only folder: config.ini written there, Top=50 Left=100 (Top,Left: $(place_of "$user_folder/config.ini"))" \
    saved_place "$user_folder/config.ini" 50 100
dt_check "read-only folder: nothing written beside the program" \
    test "$(files_in "$base/app")" = countdown-timer
user_env "$base/home" "$base/home/.config"
start_and_wait "$base/app" "${USER_RUN[@]}"
dt_check "read-only folder: started again, the window is at 100,50" dt_wait_until 2 dt_at "$APP_WIN" 100 50
dt_kill_pid "$APP_PID"

# (c) nowhere to write: the program's folder and the user's configuration folder read-only
base=$(new_folder nowhere)
mkdir -p "$base/app" "$base/home" "$base/locked"
cp "$DT_EXE" "$base/app/countdown-timer"
chmod 555 "$base/app" "$base/locked"
chown_user "$base/home"
user_env "$base/home" "$base/locked/config"
start_and_wait "$base/app" "${USER_RUN[@]}"
dt_pass "nowhere to write: the window is shown"
dt_check "nowhere to write: the texts are the built-in Chinese ones (title $(xprop -id "$APP_WIN" _NET_WM_NAME | cut -d= -f2))" \
    test "$(xprop -id "$APP_WIN" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "倒计时器"'
exit_by_menu "nowhere to write" nowhere-to-write-menu && dt_check "nowhere to write: ended within 2 s ($EXIT_MS ms)" \
    test "$EXIT_MS" -le 2000
dt_check "nowhere to write: no file written anywhere" \
    test -z "$(find "$base/app" "$base/locked" -mindepth 1 ! -name countdown-timer 2>/dev/null)"

dt_log "took $(dt_elapsed_ms) ms"
dt_finish
