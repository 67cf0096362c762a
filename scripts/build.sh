#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) and prints how long that took. Installs
# nothing: run.sh and test.sh call setup.sh first.
set -euo pipefail
SECONDS=0
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "[build] $SECONDS s"
