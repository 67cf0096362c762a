#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: logic, offscreen windows, real desktop.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure --parallel 2 --timeout 300 --repeat until-pass:2
