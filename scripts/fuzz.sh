#!/usr/bin/env bash
# Builds the profile-file fuzz target with clang and runs it for the given seconds (default 60).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$here/build-fuzz"
"$here/scripts/setup.sh"
missing=()
for package in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S "$here" -B "$build" -G Ninja -DCOUNTDOWN_FUZZ=ON -DCOUNTDOWN_BUILD_TESTS=OFF \
    -DCOUNTDOWN_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCOUNTDOWN_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$build" --target fuzz_run
