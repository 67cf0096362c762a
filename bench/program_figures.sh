#!/usr/bin/env bash
# Whole-program figures for the built executable on a private virtual desktop (Xvfb + icewm),
# all in one run; prints a table and asserts nothing. About 11 minutes (an hour more with --long).
#
#   bench/program_figures.sh [--peer] [--long] [--cpu-seconds S] [--end-runs S,S] [build-dir]
#
# - start-up to the first window mapped (the X server's map notice), warm, median of 7;
# - proportional memory after 10 s, counted against the desktop's own processes only: each
#   physical page the program maps (its page table, /proc/PID/pagemap, read as root) counts
#   1/k, k being how many of {the program, Xvfb, icewm, the two private session buses, the
#   notification service} map that very page; pages shared with unrelated programs on the
#   machine (other Qt programs) are not divided among them. The kernel's own PSS and RSS are
#   printed beside it;
# - CPU per counting minute (the scheduler's time on a processor, all threads, in ns), window
#   shown, shown on a busy machine (two CPU-bound processes of the bench's own beside both
#   programs) and hidden, over 120 s each (--cpu-seconds);
# - wake-ups per second (voluntary context switches over all threads) counting shown, counting
#   hidden, paused;
# - the time-up alert against its designed instant, Restart (from the window's menu; the instant
#   its menu window is unmapped) + N + 1 s, with a start time of 2 s: three fresh copies on a
#   session bus with a notification service of our own (the Notify call's receipt) and three on
#   one without it (the tray balloon's map notice); and the end error of 120 s and 300 s runs
#   (3600 s with --long), which count meanwhile, with build/bench/bench_tick_accuracy over as
#   many ticks beside them;
# - with --peer, KTeaTime measured the same way in the same run, and the ratios ours/KTeaTime.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
args=()
build="$here/build"
while [ $# -gt 0 ]; do
    case "$1" in
    --peer | --long) args+=("$1") ;;
    --cpu-seconds | --end-runs) args+=("$1" "$2"); shift ;;
    *) build=$1 ;;
    esac
    shift
done
build=$(cd "$build" && pwd)
tick_bench="$build/bench/bench_tick_accuracy"
[ -x "$tick_bench" ] && args+=(--tick-bench "$tick_bench")

# shellcheck source=../scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
desktop_start
trap desktop_stop EXIT
# Debian's Python, which has python3-xlib and python3-dbus.
/usr/bin/python3 -B "$here/bench/program_figures.py" --exe "$build/program/countdown-timer" \
    --desktop-pids "$DESKTOP_XVFB_PID,$DESKTOP_WM_PID" "${args[@]}"
