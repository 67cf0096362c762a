# shellcheck shell=bash
# A private virtual desktop: Xvfb on a free display number, icewm with its system tray.
# Source this file, then: desktop_start [WxH]; ... ; desktop_stop. Both use process ids only.

DESKTOP_XVFB_PID=""
DESKTOP_WM_PID=""

desktop_start() {
    local size="${1:-1280x800}" fifo display
    fifo=$(mktemp -u /tmp/countdown-displayfd.XXXXXX)
    mkfifo "$fifo"
    # -displayfd lets the server pick a free display number, so parallel runs never collide.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    DESKTOP_XVFB_PID=$!
    read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
    # icewm with a taskbar and tray, no start-up extras; its own config keeps the user's apart.
    export ICEWM_PRIVCFG
    ICEWM_PRIVCFG=$(mktemp -d /tmp/countdown-icewm.XXXXXX)
    printf 'ShowTaskBar=1\nTaskBarShowTray=1\nTaskBarShowClock=0\nTaskBarShowStartMenu=0\nTaskBarShowWorkspaces=0\n' \
        >"$ICEWM_PRIVCFG/preferences"
    icewm --replace >/dev/null 2>&1 &
    DESKTOP_WM_PID=$!
    local i
    for i in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && \
            xprop -root _NET_SYSTEM_TRAY_S0 >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 0
}

desktop_has_tray() {
    xdotool search --classname 'icewmtray' >/dev/null 2>&1 || \
        [ -n "$(xprop -root 2>/dev/null | grep -i systray)" ]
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
