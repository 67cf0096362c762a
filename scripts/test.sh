#!/usr/bin/env bash
# Installs what the tests need and is missing (setup.sh test), builds and runs every test: logic,
# offscreen windows, package, real desktops; each step prints how long it took. Only a desktop
# test that fails runs once more (a desktop starved by a busy machine); one that passes only then
# is printed as FLAKY at the end, with its first failure, so a retry never hides it. Every other
# test has one run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/setup.sh" test
"$here/scripts/build.sh"
log=$build/ctest-output.log
run() {
    ctest --test-dir "$build" --output-on-failure --parallel 2 --timeout 300 "$@" 2>&1 | tee -a "$log"
    return "${PIPESTATUS[0]}"
}
: >"$log"
SECONDS=0
set +e
run -LE desktop
once=$?
run -L desktop --repeat until-pass:2
desktops=$?
set -e
"$here/scripts/report-flaky.sh" "$log"
echo "[tests] $SECONDS s"
[ "$once" -eq 0 ] && [ "$desktops" -eq 0 ]
