#!/usr/bin/env bash
# Whole-program figures for the built executable against the floor (build/bench/bench_floor, a
# bare Qt window doing the same job) and, with --peer, KTeaTime, all in one run, each program on
# a private virtual desktop of its own (Xvfb + icewm) and, where the machine has the processors,
# on a processor of its own; prints a table with the ratios and asserts nothing. About 11 minutes
# (an hour more with --long).
#
#   bench/program_figures.sh [--peer] [--long] [--cpu-seconds S] [--end-runs S,S]
#                            [--only PART,PART] [--program EXE] [build-dir]
#
# - start-up to the first window mapped (the X server's map notice): warm, median of 7; warm
#   beside a CPU-bound process on the same processor, median of 5; cold (the page cache dropped
#   before each start, as root), median of 3;
# - proportional memory after 10 s, counted against each program's own desktop only: each
#   physical page the program maps (its page table, /proc/PID/pagemap, read as root) counts
#   1/k, k being how many of {the program, its Xvfb, its icewm, the two private session buses,
#   the notification service} map that very page; pages shared with unrelated programs on the
#   machine (other Qt programs) are not divided among them. The kernel's own PSS and RSS are
#   printed beside it;
# - CPU per counting minute (the scheduler's time on a processor, all threads, in ns) and
#   wake-ups per second (voluntary context switches over all threads), window shown and hidden,
#   quiet and loaded (a CPU-bound process of the bench's own on each program's processor), over
#   90 s each (--cpu-seconds), each program an equal share of them on each processor; wake-ups
#   paused;
# - where valgrind is installed: instructions from exec to the first window drawn and per tick,
#   shown and hidden, under callgrind (the same on a busy machine), with the functions a tick's
#   instructions go to;
# - the time-up alert against its designed instant, Restart (from the window's menu; the instant
#   its menu window is unmapped) + N + 1 s, with a start time of 2 s: three fresh copies on a
#   session bus with a notification service of our own (the Notify call's receipt) and three on
#   one without it (the tray balloon's map notice); and the end error of 120 s and 300 s runs
#   (3600 s with --long), which count meanwhile on a desktop of their own, with
#   build/bench/bench_tick_accuracy over as many ticks beside them.
# --only runs some of the parts alone: startup, cpu (memory, CPU and wake-ups), alert, ends,
# instructions. --program measures another build of the program (an older one) against this build's floor.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
args=()
build="$here/build"
program=""
while [ $# -gt 0 ]; do
    case "$1" in
    --peer | --long) args+=("$1") ;;
    --cpu-seconds | --end-runs | --only) args+=("$1" "$2"); shift ;;
    --program) program=$2; shift ;;
    *) build=$1 ;;
    esac
    shift
done
build=$(cd "$build" && pwd)
program=${program:-$build/program/countdown-timer}
tick_bench="$build/bench/bench_tick_accuracy"
[ -x "$tick_bench" ] && args+=(--tick-bench "$tick_bench")
names=(ours floor aux)
[[ " ${args[*]} " == *" --peer "* ]] && names+=(peer)

# shellcheck source=../scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
started=()
stop_desktops() {
    local desktop
    for desktop in "${started[@]}"; do
        IFS=, read -r DESKTOP_XVFB_PID DESKTOP_WM_PID ICEWM_PRIVCFG <<<"$desktop"
        desktop_stop
    done
}
trap stop_desktops EXIT
for name in "${names[@]}"; do
    desktop_start
    started+=("$DESKTOP_XVFB_PID,$DESKTOP_WM_PID,$ICEWM_PRIVCFG")
    args+=(--desktop "$name=$DISPLAY,$DESKTOP_XVFB_PID,$DESKTOP_WM_PID")
done
# Debian's Python, which has python3-xlib and python3-dbus.
/usr/bin/python3 -B "$here/bench/program_figures.py" --exe "$program" \
    --floor "$build/bench/bench_floor" "${args[@]}"
