#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: logic, offscreen windows, real desktop.
# A failed test runs once more; one that passes only then is printed as FLAKY at the end, so a
# retry never hides it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
log=$build/ctest-output.log
set +e
ctest --test-dir "$build" --output-on-failure --parallel 2 --timeout 300 --repeat until-pass:2 \
    2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
"$here/scripts/report-flaky.sh" "$log"
exit "$status"
