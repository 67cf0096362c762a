# shellcheck shell=bash
# A private virtual desktop: Xvfb on a free display number, icewm with its system tray.
# Source this file, then: desktop_start [WxH]; ... ; desktop_stop. Both use process ids only.
# DESKTOP_ICEWM_PREFERENCES, when set, holds more icewm preference lines (e.g. LimitPosition=0);
# DESKTOP_LOG_DIR, when set, is a folder that gets the output of Xvfb and icewm.

DESKTOP_XVFB_PID=""
DESKTOP_WM_PID=""

desktop_start() {
    local size="${1:-1280x800}" attempt
    # A display can be lost at start when other servers come and go at the same moment; a fresh
    # start on another free display number then works.
    for attempt in 1 2 3; do
        _desktop_start_once "$size" && return 0
        echo "virtual desktop: start $attempt failed, Xvfb pid $DESKTOP_XVFB_PID, icewm pid $DESKTOP_WM_PID" >&2
        desktop_stop >/dev/null 2>&1
    done
    return 1
}

_desktop_start_once() {
    local size=$1 fifo display xvfb_log=/dev/null wm_log=/dev/null
    if [ -n "${DESKTOP_LOG_DIR:-}" ]; then
        xvfb_log="$DESKTOP_LOG_DIR/xvfb.log"
        wm_log="$DESKTOP_LOG_DIR/icewm.log"
    fi
    fifo=$(mktemp -u /tmp/countdown-displayfd.XXXXXX)
    mkfifo "$fifo"
    # -displayfd lets the server pick a free display number, so parallel runs never collide.
    # -noreset: the server stays as it is when its last client goes (no reset while one connects).
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >>"$xvfb_log" 2>&1 &
    DESKTOP_XVFB_PID=$!
    read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
    for _ in $(seq 1 100); do
        xprop -root >/dev/null 2>&1 && break
        kill -0 "$DESKTOP_XVFB_PID" 2>/dev/null || { echo "Xvfb on $DISPLAY ended at start" >&2; return 1; }
        sleep 0.05
    done
    xprop -root >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY takes no connection" >&2; return 1; }
    # icewm with a taskbar and tray, no start-up extras; its own config keeps the user's apart.
    export ICEWM_PRIVCFG
    ICEWM_PRIVCFG=$(mktemp -d /tmp/countdown-icewm.XXXXXX)
    printf 'ShowTaskBar=1\nTaskBarShowTray=1\nTaskBarShowClock=0\nTaskBarShowStartMenu=0\nTaskBarShowWorkspaces=0\n' \
        >"$ICEWM_PRIVCFG/preferences"
    [ -n "${DESKTOP_ICEWM_PREFERENCES:-}" ] &&
        printf '%s\n' "$DESKTOP_ICEWM_PREFERENCES" >>"$ICEWM_PRIVCFG/preferences"
    icewm --replace >>"$wm_log" 2>&1 &
    DESKTOP_WM_PID=$!
    # Ready once icewm runs and its tray is there to take icons.
    for _ in $(seq 1 200); do
        kill -0 "$DESKTOP_WM_PID" 2>/dev/null || {
            echo "icewm on $DISPLAY ended at start; Xvfb $(kill -0 "$DESKTOP_XVFB_PID" 2>/dev/null &&
                echo running || echo ended), display $(xprop -root >/dev/null 2>&1 && echo answers ||
                echo does not answer)" >&2
            return 1
        }
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && desktop_has_tray && return 0
        sleep 0.05
    done
    echo "icewm on $DISPLAY runs, but its tray did not appear within 10 s" >&2
    return 1
}

# icewm 3 keeps the embedded icons in a window named SystemTray inside its taskbar.
desktop_has_tray() {
    xdotool search --name '^SystemTray$' >/dev/null 2>&1
}

desktop_stop() {
    [ -n "$DESKTOP_WM_PID" ] && kill "$DESKTOP_WM_PID" 2>/dev/null && wait "$DESKTOP_WM_PID" 2>/dev/null
    [ -n "$DESKTOP_XVFB_PID" ] && kill "$DESKTOP_XVFB_PID" 2>/dev/null && wait "$DESKTOP_XVFB_PID" 2>/dev/null
    [ -n "${ICEWM_PRIVCFG:-}" ] && rm -rf "$ICEWM_PRIVCFG"
    DESKTOP_WM_PID=""
    DESKTOP_XVFB_PID=""
}

desktop_screenshot() {
    import -window root "$1" 2>/dev/null
}
