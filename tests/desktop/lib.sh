# shellcheck shell=bash
# shellcheck disable=SC2034 # DT_*, APP_* and SCREEN_* are set here for the test scripts
# Shared helpers for the desktop tests: a private Xvfb + icewm desktop, the timer started from a
# fresh folder, its windows found by process id, checks that count, screenshots kept as artefacts.
#
# A test script:   source lib.sh; dt_init "$@"; dt_desktop_start; dt_app_start; ...; dt_finish
# Its arguments:   <path of countdown-timer> <artefacts folder>
# Everything started here is stopped by process id when the script ends, however it ends.

_dt_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/virtual-desktop.sh
source "$_dt_here/../../scripts/virtual-desktop.sh"

DT_MAGICK_CONVERT=/usr/bin/convert-im6.q16
[ -x "$DT_MAGICK_CONVERT" ] || DT_MAGICK_CONVERT=/usr/bin/convert-im7.q16
DT_MAGICK_COMPARE=/usr/bin/compare
DT_IMPORT=/usr/bin/import

DT_PASSED=0
DT_FAILED=0
DT_APP_PIDS=()
DT_OTHER_PIDS=()
DT_TMP=""
APP_PID=""
APP_DIR=""
APP_LOG=""
APP_WIN=""

# ---------------------------------------------------------------------------------------------
# Test life cycle

dt_init() {
    DT_NAME="desktop_$(basename "$0" .sh)"
    DT_NAME=${DT_NAME/desktop_test_/desktop_}
    DT_EXE=${1:?usage: $0 <countdown-timer executable> <artefacts folder>}
    DT_ARTIFACTS="${2:?usage: $0 <countdown-timer executable> <artefacts folder>}/$DT_NAME"
    DT_START_MS=$(dt_now_ms)
    [ -x "$DT_EXE" ] || { echo "not an executable: $DT_EXE" >&2; echo "$DT_NAME: 0 passed, 1 failed"; exit 1; }
    rm -rf "$DT_ARTIFACTS"
    mkdir -p "$DT_ARTIFACTS"
    DT_TMP=$(mktemp -d /tmp/countdown-desktop.XXXXXX)
    trap dt_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    # The program runs on X11 with no desktop session around it.
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR
    XDG_RUNTIME_DIR=$(dt_temp_dir runtime)
    for tool in xdotool xwininfo xprop icesh "$DT_IMPORT" "$DT_MAGICK_COMPARE" "$DT_MAGICK_CONVERT"; do
        command -v "$tool" >/dev/null || dt_abort "missing tool: $tool (scripts/setup.sh installs it)"
    done
}

dt_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds since the test started.
dt_elapsed_ms() { echo $(($(dt_now_ms) - DT_START_MS)); }

dt_log() {
    local ms
    ms=$(dt_elapsed_ms)
    printf '[%3d.%03ds] %s\n' $((ms / 1000)) $((ms % 1000)) "$*"
}

dt_pass() { DT_PASSED=$((DT_PASSED + 1)); dt_log "PASS: $*"; }

dt_fail() { DT_FAILED=$((DT_FAILED + 1)); dt_log "FAIL: $*"; }

# dt_check "what a person should see" command [args...]: one counted check.
dt_check() {
    local what=$1
    shift
    if "$@"; then dt_pass "$what"; else dt_fail "$what"; fi
}

# Ends the test at once: a step the rest depends on did not happen.
dt_abort() {
    dt_fail "$*"
    dt_screenshot "aborted" >/dev/null 2>&1 || true
    exit 1
}

dt_finish() {
    dt_log "artefacts: $DT_ARTIFACTS"
    echo "$DT_NAME: $DT_PASSED passed, $DT_FAILED failed"
    _DT_SUMMARY_PRINTED=1
    [ "$DT_FAILED" -eq 0 ] && [ "$DT_PASSED" -gt 0 ]
}

dt_cleanup() {
    local status=$? pid
    for pid in "${DT_APP_PIDS[@]}" "${DT_OTHER_PIDS[@]}"; do
        dt_kill_pid "$pid"
    done
    desktop_stop >/dev/null 2>&1 || true
    [ -n "$DT_TMP" ] && rm -rf "$DT_TMP"
    if [ -z "${_DT_SUMMARY_PRINTED:-}" ]; then
        [ "$status" -ne 0 ] && [ "$DT_FAILED" -eq 0 ] && DT_FAILED=1
        echo "$DT_NAME: $DT_PASSED passed, $DT_FAILED failed"
    fi
    [ "$DT_FAILED" -eq 0 ] && [ "$status" -eq 0 ] && exit 0
    exit 1
}

# Terminates one process we started, by its id; kills it if it does not end within 2 s.
dt_kill_pid() {
    local pid=$1 i
    [ -n "$pid" ] || return 0
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null
        return 0
    fi
    kill "$pid" 2>/dev/null
    for i in $(seq 1 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# A new folder inside the test's own temporary folder, which goes when the test ends.
dt_temp_dir() { mktemp -d "$DT_TMP/${1:-temp}.XXXXXX"; }

# dt_wait_until <seconds> command [args...]: polls every 50 ms until the command succeeds.
dt_wait_until() {
    local deadline
    deadline=$(($(dt_now_ms) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }')))
    shift
    while :; do
        "$@" && return 0
        [ "$(dt_now_ms)" -gt "$deadline" ] && return 1
        sleep 0.05
    done
}

# ---------------------------------------------------------------------------------------------
# Desktop and program

# dt_desktop_start [WxH] [icewm preference lines...]
dt_desktop_start() {
    local size=${1:-1280x800}
    shift || true
    [ -n "${DESKTOP_XVFB_PID:-}" ] && desktop_stop >/dev/null 2>&1
    # No "Workspace: 1" note over the taskbar for the first moments: pictures of it stay alike.
    DESKTOP_ICEWM_PREFERENCES=$(printf '%s\n' ShowWorkspaceStatus=0 "$@")
    DESKTOP_LOG_DIR=$DT_ARTIFACTS
    export DESKTOP_ICEWM_PREFERENCES DESKTOP_LOG_DIR
    desktop_start "$size" || dt_abort "the virtual desktop did not start (see xvfb.log, icewm.log)"
    dt_wait_until 10 _dt_find_icewm_parts ||
        dt_abort "icewm's taskbar and tray did not come up on $DISPLAY (icewm pid $DESKTOP_WM_PID" \
            "$(kill -0 "$DESKTOP_WM_PID" 2>/dev/null && echo running || echo ended); see icewm.log)"
    DT_ROOT=$(xwininfo -root 2>/dev/null | awk '/Window id:/ { print $4; exit }')
    DT_TASKBAR=$(($(dt_parent "$DT_TASKPANE")))
    read -r SCREEN_W SCREEN_H < <(xwininfo -root | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
    dt_log "desktop $DISPLAY ${SCREEN_W}x${SCREEN_H}, Xvfb pid $DESKTOP_XVFB_PID, icewm pid $DESKTOP_WM_PID"
}

# icewm 3 draws one button per task as a child window of "TaskPane" and keeps the embedded tray
# icons below "SystemTray"; both sit in its "TaskBar" window.
_dt_find_icewm_parts() {
    DT_TASKPANE=$(xdotool search --name '^TaskPane$' 2>/dev/null | head -1)
    DT_TRAY_AREA=$(xdotool search --name '^SystemTray$' 2>/dev/null | head -1)
    [ -n "$DT_TASKPANE" ] && [ -n "$DT_TRAY_AREA" ]
}

# Starts a copy of the program in a fresh folder: it writes its files beside itself.
dt_app_start() { dt_app_start_in "$(dt_temp_dir app)"; }

# dt_app_start_in <folder> [command prefix...]: starts the copy of the program in <folder> (copied
# there when missing), from that folder. exec all the way down: the process id is the program's.
dt_app_start_in() {
    local folder=$1
    shift
    [ -e "$folder/countdown-timer" ] || cp "$DT_EXE" "$folder/countdown-timer"
    APP_DIR=$folder
    APP_LOG="$DT_ARTIFACTS/program-$((${#DT_APP_PIDS[@]} + 1)).log"
    (cd "$folder" && exec "$@" ./countdown-timer) >"$APP_LOG" 2>&1 &
    APP_PID=$!
    APP_WIN=""
    DT_APP_PIDS+=("$APP_PID")
    dt_log "program started from $folder${*:+ with: $*}, pid $APP_PID"
}

# dt_wait_exit <pid> <seconds>: 0 when the process ended in time; its exit status in DT_EXIT_STATUS.
dt_wait_exit() {
    local pid=$1 timeout=$2
    DT_EXIT_STATUS=""
    dt_wait_until "$timeout" dt_not_running "$pid" || return 1
    wait "$pid" 2>/dev/null
    DT_EXIT_STATUS=$?
    return 0
}

dt_not_running() {
    kill -0 "$1" 2>/dev/null || return 0
    # A child that has ended but not been waited for yet is a zombie.
    [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = "Z" ]
}

# ---------------------------------------------------------------------------------------------
# Windows (ids as xdotool prints them, in decimal; xwininfo and xprop take either form)

# "x y width height map-state override-redirect" of a window; x, y on the screen.
dt_window_info() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /^  Width:/ {w=$2} /^  Height:/ {h=$2}
        /Map State:/ {m=$3} /Override Redirect State:/ {o=$4}
        END { if (x != "") print x, y, w, h, m, o }'
}

dt_geometry() { dt_window_info "$1" | awk '{print $1, $2, $3, $4}'; }

dt_is_viewable() { [ "$(dt_window_info "$1" | awk '{print $5}')" = "IsViewable" ]; }

dt_parent() { xwininfo -children -id "$1" 2>/dev/null | awk '/Parent window id:/ {print $4; exit}'; }

# Decimal ids of the root's children, the topmost first (xwininfo lists them from the top down).
dt_top_level_windows() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}'); do
        echo $((id))
    done
}

# Place of a top-level window (a frame) in the stacking order: 1 is the topmost.
dt_stacking_depth() {
    dt_top_level_windows | grep -nx "$(($1))" | cut -d: -f1
}

# The window manager's frame of a client: its ancestor that is a child of the root window.
dt_frame_of() {
    local window=$1 parent
    while :; do
        parent=$(dt_parent "$window")
        [ -z "$parent" ] && return 1
        [ $((parent)) -eq $((DT_ROOT)) ] && { echo "$window"; return 0; }
        window=$parent
    done
}

# All windows of a process (by _NET_WM_PID).
dt_windows_of_pid() { xdotool search --pid "$1" 2>/dev/null; }

# The program's main window: its one window the window manager manages (no override-redirect).
dt_find_main_window() {
    local window
    for window in $(dt_windows_of_pid "$APP_PID"); do
        [ "$(dt_window_info "$window" | awk '{print $6}')" = "no" ] || continue
        xprop -id "$window" WM_CLASS 2>/dev/null | grep -q '"countdown-timer"' || continue
        echo "$window"
        return 0
    done
    return 1
}

_dt_main_window_shown() {
    APP_WIN=$(dt_find_main_window) || return 1
    dt_is_viewable "$APP_WIN" || return 1
    # icewm has taken the window in: it sets WM_STATE when it manages a client.
    xprop -id "$APP_WIN" WM_STATE 2>/dev/null | grep -q 'Normal'
}

# Waits for the main window to be shown and managed; sets APP_WIN.
dt_wait_main_window() { dt_wait_until "${1:-10}" _dt_main_window_shown; }

# The main window is not on the screen: no managed window of the program is viewable.
dt_main_window_hidden() {
    local window
    for window in $(dt_windows_of_pid "$APP_PID"); do
        [ "$(dt_window_info "$window" | awk '{print $5, $6}')" = "IsViewable no" ] && return 1
    done
    return 0
}

# Atom names of _NET_WM_STATE, one a line.
dt_net_wm_state() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p' | tr -d ' ' | tr ',' '\n'
}

# dt_has_state <window> <atom...>: all of them set.
dt_has_state() {
    local window=$1 atom states
    shift
    states=$(dt_net_wm_state "$window")
    for atom in "$@"; do
        grep -qx "$atom" <<<"$states" || return 1
    done
}

# "left right top bottom" of _NET_FRAME_EXTENTS, or nothing when it is not set.
dt_frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ','
}

# ---------------------------------------------------------------------------------------------
# icewm's taskbar and tray

# Number of task buttons icewm shows.
dt_taskbar_buttons() {
    xwininfo -children -id "$DT_TASKPANE" 2>/dev/null |
        awk '/ child(ren)?[:.]$/ { n = ($1 ~ /^[0-9]+$/) ? $1 : 0 } END { print n + 0 }'
}

dt_taskbar_buttons_are() { [ "$(dt_taskbar_buttons)" -eq "$1" ]; }

# The icon window of the program embedded in icewm's tray.
dt_find_tray_icon() {
    local embedded window id
    embedded=$(xwininfo -tree -id "$DT_TRAY_AREA" 2>/dev/null | awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}')
    for window in $(dt_windows_of_pid "$APP_PID"); do
        for id in $embedded; do
            [ $((id)) -eq "$window" ] && { echo "$window"; return 0; }
        done
    done
    return 1
}

# Moves the pointer and waits till it is there. (xdotool's --sync waits for a move away from where
# the pointer is, up to 15 s, when it is already at the place.)
dt_pointer_to() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}

# dt_click_tray_icon <button>: a click in the middle of the program's tray icon.
dt_click_tray_icon() {
    local icon x y w h
    icon=$(dt_find_tray_icon) || return 1
    read -r x y w h < <(dt_geometry "$icon")
    dt_pointer_to $((x + w / 2)) $((y + h / 2))
    xdotool click "$1"
}

# ---------------------------------------------------------------------------------------------
# The context menu: a shown window of the program, override-redirect, tall, not a tooltip.

dt_visible_popups() {
    local window h override
    for window in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        read -r _ _ _ h _ override < <(dt_window_info "$window")
        [ "$override" = "yes" ] || continue
        # The tray icon (override-redirect too) and tooltips are small; the balloon is a tooltip.
        [ "${h:-0}" -gt 100 ] || continue
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP' && continue
        echo "$window"
    done
}

_dt_menu_shown() {
    local window
    window=$(dt_visible_popups | head -1)
    [ -n "$window" ] || return 1
    DT_MENU_WIN=$window
    read -r DT_MENU_X DT_MENU_Y DT_MENU_W DT_MENU_H < <(dt_geometry "$window")
    [ -n "$DT_MENU_H" ]
}

# Waits for the context menu; sets DT_MENU_WIN, DT_MENU_X/Y/W/H.
dt_wait_menu() { dt_wait_until "${1:-5}" _dt_menu_shown; }

dt_no_menu() { [ -z "$(dt_visible_popups)" ]; }

# Opens the context menu with a right click at x y (screen coordinates).
dt_open_menu_at() {
    dt_pointer_to "$1" "$2"
    xdotool click 3
    dt_wait_menu 5 && return 0
    dt_describe_windows "no menu after a right click at $1,$2"
    return 1
}

# Logs the program's windows, the pointer and the focus: for a step that did not happen.
dt_describe_windows() {
    local window
    dt_log "$1; program $(kill -0 "$APP_PID" 2>/dev/null && echo running || echo ended);" \
        "pointer: $(xdotool getmouselocation 2>&1); focus: $(xdotool getwindowfocus 2>&1)"
    for window in $(dt_windows_of_pid "$APP_PID"); do
        dt_log "  window $(printf '0x%x' "$window"): $(dt_window_info "$window")," \
            "$(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>&1 | sed 's/.*= //')"
    done
    dt_screenshot "$(echo "$1" | tr -c 'a-zA-Z0-9\n' '-' | cut -c1-40)" >/dev/null
}

# Chooses the menu entry reached by these keys (e.g. Up Return for the last one), once the menu
# has taken the keyboard. Qt grabs the keyboard for a popup right after it is mapped.
dt_menu_keys() {
    sleep 0.15
    xdotool key --delay 40 "$@"
}

# ---------------------------------------------------------------------------------------------
# Screenshots

# dt_screenshot <name> [WxH+X+Y]: the whole screen or a region, kept as an artefact; prints the path.
dt_screenshot() {
    local name=$1 crop=${2:-} file shots
    # Numbered in the order taken (this often runs in a subshell, so the folder keeps the count).
    shots=("$DT_ARTIFACTS"/[0-9][0-9]-*.png)
    [ -e "${shots[0]}" ] || shots=()
    file=$(printf '%s/%02d-%s.png' "$DT_ARTIFACTS" $((${#shots[@]} + 1)) "$name")
    if [ -n "$crop" ]; then
        "$DT_IMPORT" -silent -window root -crop "$crop" +repage "$file" 2>/dev/null
    else
        "$DT_IMPORT" -silent -window root "$file" 2>/dev/null
    fi
    [ -s "$file" ] || return 1
    echo "$file"
}

# A region of a window as WxH+X+Y.
dt_region_of() {
    local x y w h
    read -r x y w h < <(dt_geometry "$1")
    echo "${w}x${h}+${x}+${y}"
}

# Number of pixels that differ between two images of the same size (fuzz: colour tolerance).
dt_pixels_differ() {
    local out
    out=$("$DT_MAGICK_COMPARE" -metric AE -fuzz "${3:-0}%" "$1" "$2" null: 2>&1)
    # compare prints the count (maybe as 1.2e+03) on stderr
    printf '%.0f\n' "${out%% *}" 2>/dev/null || echo 999999
}

# Number of distinct colours in an image.
dt_colours() { "$DT_MAGICK_CONVERT" "$1" -format '%k' info: 2>/dev/null; }

# dt_mask <image> <origin-x> <origin-y> <x y w h>...: paints screen rectangles black in an image
# that shows the screen from origin x, y.
dt_mask() {
    local image=$1 ox=$2 oy=$3 args=()
    shift 3
    while [ $# -ge 4 ]; do
        args+=(-draw "rectangle $(($1 - ox)),$(($2 - oy)) $(($1 - ox + $3 - 1)),$(($2 - oy + $4 - 1))")
        shift 4
    done
    [ ${#args[@]} -eq 0 ] && return 0
    "$DT_MAGICK_CONVERT" "$image" -fill black "${args[@]}" "$image"
}

# "x y w h" of every override-redirect window the program shows (menus, balloon, tooltips, tray
# icon), all on one line: to leave them out of a picture of something else.
dt_program_overlay_rects() {
    local window info
    for window in $(dt_windows_of_pid "$APP_PID"); do
        info=$(dt_window_info "$window")
        [ "$(echo "$info" | awk '{print $5, $6}')" = "IsViewable yes" ] || continue
        echo "$info" | awk '{printf "%s %s %s %s ", $1, $2, $3, $4}'
    done
    echo
}

# dt_taskbar_screenshot <name>: a picture of icewm's taskbar; prints its path.
dt_taskbar_screenshot() { dt_screenshot "$1" "$(dt_region_of "$DT_TASKBAR")"; }

# dt_taskbar_difference <taskbar picture before> <taskbar picture now>: pixels that differ in
# icewm's task pane (where task buttons are), as it is laid out now: the tray right of it is left
# out, and so is anything the program shows over it (a balloon, a tooltip), in both pictures.
dt_taskbar_difference() {
    local before=$1 now=$2 bx by x y w h tx rects crop
    read -r bx by _ < <(dt_geometry "$DT_TASKBAR")
    read -r x y w h < <(dt_geometry "$DT_TASKPANE")
    read -r tx _ < <(dt_geometry "$DT_TRAY_AREA")
    [ -n "$tx" ] && [ "$tx" -gt "$x" ] && [ $((x + w)) -gt "$tx" ] && w=$((tx - x))
    rects=$(dt_program_overlay_rects)
    crop=$(dt_temp_dir taskbar)
    "$DT_MAGICK_CONVERT" "$before" -crop "${w}x${h}+$((x - bx))+$((y - by))" +repage "$crop/before.png"
    "$DT_MAGICK_CONVERT" "$now" -crop "${w}x${h}+$((x - bx))+$((y - by))" +repage "$crop/now.png"
    # shellcheck disable=SC2086
    dt_mask "$crop/before.png" "$x" "$y" $rects
    # shellcheck disable=SC2086
    dt_mask "$crop/now.png" "$x" "$y" $rects
    dt_pixels_differ "$crop/before.png" "$crop/now.png"
    rm -rf "$crop"
}

# dt_equal <a> <b>: numbers equal (for dt_check).
dt_equal() { [ "$1" -eq "$2" ]; }

# ---------------------------------------------------------------------------------------------
# Dragging with the left button

# dt_drag_to <from-x> <from-y> <to-x> <to-y> [steps]: presses the left button at from, moves to
# `to` in steps and keeps the button down (dt_drag_release lets go).
dt_drag_to() {
    local fx=$1 fy=$2 tx=$3 ty=$4 steps=${5:-8} i
    dt_pointer_to "$fx" "$fy"
    xdotool mousedown 1
    for i in $(seq 1 "$steps"); do
        sleep 0.03
        dt_pointer_to $((fx + (tx - fx) * i / steps)) $((fy + (ty - fy) * i / steps))
    done
}

dt_drag_release() { xdotool mouseup 1; }

# dt_at <window> <x> <y>: the window's top-left corner is at x, y.
dt_at() {
    local x y
    read -r x y _ < <(dt_geometry "$1")
    [ "$x" = "$2" ] && [ "$y" = "$3" ]
}

# Bottom edge of the work area (the screen less icewm's taskbar), from _NET_WORKAREA.
dt_workarea_bottom() {
    xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' |
        awk -F', *' '{ print $2 + $4 }'
}
