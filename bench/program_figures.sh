#!/usr/bin/env bash
# Whole-program figures for the built executable on a virtual desktop: start-up time, memory,
# CPU per counting minute, wake-ups while counting and while paused, tick accuracy. Prints
# figures only. Usage: bench/program_figures.sh [build-dir] [cpu-seconds] [accuracy-ticks]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cpu_window=${2:-60}
accuracy_ticks=${3:-300}
exe="$build/app/countdown-timer"
# shellcheck source=../scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
desktop_start
work=$(mktemp -d /tmp/countdown-bench.XXXXXX)
cp "$exe" "$work/"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; desktop_stop; rm -rf "$work"; }
trap cleanup EXIT

now_ms() { date +%s%3N; }
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Every time a thread of the process went to sleep and was woken again.
switches() { cat /proc/"$1"/task/*/status | awk '/voluntary_ctxt_switches/ {n += $2} END {print n}'; }

# Start-up is read off the X server's own notice that a window was mapped, stamped as it comes
# by a listener started beforehand, so that nothing polls (and competes for the CPU) meanwhile.
maps="$work/maps.txt"
(xev -root -event substructure | while IFS= read -r line; do
    case "$line" in MapNotify*) echo "${EPOCHREALTIME/,/.} $line" ;; esac
done) >"$maps" 2>/dev/null &
listener=$!
sleep 0.5

# first_map_ms <command...>: starts the command, waits, prints the milliseconds until its first
# window was mapped; leaves it running with its process id in pid.
first_map_ms() {
    local t0="${EPOCHREALTIME/,/.}" t1
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 1.5
    t1=$(awk -v t0="$t0" '$1 > t0 {print $1; exit}' "$maps")
    awk -v a="$t0" -v b="${t1:-0}" 'BEGIN {printf "%d", (b - a) * 1000}'
}

median_of_seven() { printf '%s\n' "$@" | sort -n | sed -n 4p; }

# Start-up: seven runs each (the timer's first one also writes language.ini), and a bare X11
# program beside it for scale.
times=()
reference=()
for run in 1 2 3 4 5 6 7; do
    times+=("$(cd "$work" && first_map_ms ./countdown-timer)")
    kill "$(pgrep -n -f '^./countdown-timer')" 2>/dev/null; sleep 0.3
    reference+=("$(first_map_ms xmessage -name reference ok)")
    kill "$(pgrep -n xmessage)" 2>/dev/null; sleep 0.3
done
pid=""
kill "$listener" 2>/dev/null; pkill -f 'xev -root' 2>/dev/null || true
median=$(median_of_seven "${times[@]}")
reference_median=$(median_of_seven "${reference[@]}")

# A ten-hour countdown, so that everything below is measured while counting.
printf '[Time]\r\nSetTime=10:00:00\r\n' >"$work/config.ini"
(cd "$work" && exec ./countdown-timer >/dev/null 2>&1) &
pid=$!
sleep 10
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")

c0=$(cpu_ticks "$pid"); s0=$(switches "$pid")
sleep "$cpu_window"
c1=$(cpu_ticks "$pid"); s1=$(switches "$pid")
cpu_per_minute=$(awk -v d=$((c1 - c0)) -v hz="$clock_ticks" -v w="$cpu_window" 'BEGIN {printf "%.3f", d / hz * 60 / w}')
wakeups_counting=$(awk -v d=$((s1 - s0)) -v w="$cpu_window" 'BEGIN {printf "%.2f", d / w}')

# The context menu's items by keyboard: 1 Restart, 2 Pause, 3 Resume, 6 Hide.
menu_item() {
    local window
    window=$(xdotool search --onlyvisible --pid "$pid" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 20)) $((Y + 10)) click 3
    sleep 0.5
    xdotool key $(printf 'Down %.0s' $(seq "$1")) Return
    sleep 2
}
switches_per_second() {
    local s0 s1
    s0=$(switches "$pid"); sleep 20; s1=$(switches "$pid")
    awk -v d=$((s1 - s0)) 'BEGIN {printf "%.2f", d / 20}'
}
menu_item 2
wakeups_paused=$(switches_per_second)
menu_item 3
menu_item 6
wakeups_hidden=$(switches_per_second)

echo "countdown-timer on a virtual desktop (Xvfb + icewm), $(nproc) cores"
printf '%-44s %s\n' "start to window shown (median of 7)" "${median} ms  (runs: ${times[*]})"
printf '%-44s %s\n' "  the same for xmessage, for scale" "${reference_median} ms"
printf '%-44s %s\n' "resident memory after 10 s (RSS)" "$((rss / 1024)) MB"
printf '%-44s %s\n' "proportional memory after 10 s (PSS)" "$((pss / 1024)) MB"
printf '%-44s %s\n' "CPU per counting minute (${cpu_window} s measured)" "${cpu_per_minute} s"
printf '%-44s %s\n' "thread wake-ups per second while counting" "$wakeups_counting"
printf '%-44s %s\n' "thread wake-ups per second, window hidden" "$wakeups_hidden"
printf '%-44s %s\n' "thread wake-ups per second while paused" "$wakeups_paused"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
QT_QPA_PLATFORM=offscreen "$build/bench/bench_tick_accuracy" "$accuracy_ticks"
