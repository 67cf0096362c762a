#!/usr/bin/env bash
# Prints FLAKY for each test in a ctest log (run with --repeat until-pass) that failed and then
# passed on a later run, with the lines of its first failure that say what failed.
set -euo pipefail
awk '
    match($0, /Test +#[0-9]+: [^ ]+/) {
        name = substr($0, RSTART, RLENGTH); sub(/.*: /, "", name)
        current = ""
        if ($0 ~ /Passed/) passed[name] = 1
        else if ($0 ~ /Failed|Timeout|Exception|Not Run/) {
            if (!(name in failed)) current = name
            failed[name] = 1
        }
        next
    }
    /^ *Start +[0-9]+:/ { current = ""; next }
    current != "" && (/^E  / || /^FAILED / || /^FAIL!/ || /Timeout/) && count[current] < 12 {
        why[current] = why[current] "    " $0 "\n"; count[current]++
    }
    END {
        for (name in failed) if (name in passed) {
            print "FLAKY: " name " (failed, then passed when run again); its first failure:"
            printf "%s", why[name]
            n++
        }
        if (n) {
            print n " test(s) FLAKY: each is a fault until its cause is known"
            print "(a desktop test'"'"'s first run keeps its screenshots and logs in build/tests/desktop/artifacts/DESKTOP.before)"
        }
    }' "$1"
