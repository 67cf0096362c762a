#!/usr/bin/env bash
# Runs a QtTest program built for Windows under Wine. Under Wine its log reaches no console, so it
# is written to a file and printed from there.
#
# run-qtest.sh <test.exe> [QtTest arguments]
exe=$1
shift
# Wine keeps the host's QT_ variables from Windows programs; WINEQT_x reaches them as QT_x.
while IFS='=' read -r name value; do
    [[ $name == QT_* ]] && export "WINE$name=$value"
done < <(env)
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
wine "$exe" "$@" -o "Z:${log//\//\\},txt"
status=$?
cat "$log"
exit "$status"
