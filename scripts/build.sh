#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) and prints how long that took. Installs
# nothing: run.sh and test.sh call setup.sh first.
set -euo pipefail
SECONDS=0
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
# In CI every warning is an error: there are none, and none may come in.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="$([ -n "${CI:-}" ] && echo ON || echo OFF)" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "[build] $SECONDS s"
