#!/usr/bin/env bash
# Prints FLAKY for each test in a ctest log (run with --repeat until-pass) that failed and then
# passed on a later run.
set -euo pipefail
awk '
    match($0, /Test +#[0-9]+: [^ ]+/) {
        name = substr($0, RSTART, RLENGTH); sub(/.*: /, "", name)
        if ($0 ~ /Passed/) passed[name] = 1
        else if ($0 ~ /Failed|Timeout|Exception|Not Run/) failed[name] = 1
    }
    END {
        for (name in failed) if (name in passed) { print "FLAKY: " name " (failed, then passed when run again)"; n++ }
        if (n) print n " test(s) FLAKY: each is a fault until its cause is known"
    }' "$1"
