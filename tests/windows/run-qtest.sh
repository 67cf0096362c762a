#!/usr/bin/env bash
# Runs a QtTest program built for Windows under Wine. Under Wine its log reaches no console, so it
# is written to a file and printed from there.
#
# Wine sometimes fails to start a program at all ("Application could not be started ...
# ShellExecuteEx failed: Internal error"), most often in a prefix just made, while its services
# start: the test then never ran. Such a start is made once more, and said as FLAKY here and, when
# COUNTDOWN_WINE_FLAKY names a file, there for test-windows.sh to print at its end.
#
# run-qtest.sh <test.exe> [QtTest arguments]
exe=$1
shift
# Wine keeps the host's QT_ variables from Windows programs; WINEQT_x reaches them as QT_x.
while IFS='=' read -r name value; do
    [[ $name == QT_* ]] && export "WINE$name=$value"
done < <(env)
log=$(mktemp --suffix=.txt)
errors=$(mktemp)
trap 'rm -f "$log" "$errors"' EXIT
for attempt in 1 2; do
    : >"$log"
    wine "$exe" "$@" -o "Z:${log//\//\\},txt" >"$errors" 2>&1
    status=$?
    cat "$errors"
    if [ "$attempt" = 1 ] && [ "$status" -ne 0 ] && [ ! -s "$log" ] &&
        grep -q 'ShellExecuteEx failed' "$errors"; then
        line="FLAKY: Wine could not start $(basename "$exe") ($(grep -m1 'ShellExecuteEx failed' "$errors")); started again"
        echo "$line"
        [ -n "${COUNTDOWN_WINE_FLAKY:-}" ] && echo "$line" >>"$COUNTDOWN_WINE_FLAKY"
        continue
    fi
    break
done
cat "$log"
exit "$status"
