#!/usr/bin/env bash
# Builds the profile-file fuzz target with clang and runs it for the given seconds (default 60),
# at a low priority; libFuzzer prints its coverage ("cov:", edges reached) as it goes and at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$here/build-fuzz"
"$here/scripts/setup.sh" fuzz
cmake -S "$here" -B "$build" -G Ninja -DCOUNTDOWN_FUZZ=ON -DCOUNTDOWN_BUILD_TESTS=OFF \
    -DCOUNTDOWN_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCOUNTDOWN_FUZZ_SECONDS="$seconds" >/dev/null
nice cmake --build "$build" --target fuzz_run
