#!/usr/bin/env bash
# Cross-builds the timer for 64-bit Windows and packs it: the portable zip and the installer, in
# build-windows/dist/ (or $WINDOWS_BUILD_DIR/dist). The first run also builds the smallest Qt the
# program needs and keeps it in ~/.cache/countdown-timer/ (about an hour on two cores); later runs
# take a few minutes. Each step prints its time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$here/build-windows}
started=$(date +%s)
step_started=$started
step() { # <what was done>
    local now
    now=$(date +%s)
    printf 'build-windows: %-40s %5d s\n' "$1" $((now - step_started))
    step_started=$now
}

"$here/scripts/setup.sh" windows
step "packages"

qt=$("$here/scripts/windows-qt.sh")
step "Qt for Windows ($(basename "$qt"))"

cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/packaging/windows/mingw-w64-x86_64.cmake" \
    -DCOUNTDOWN_WINDOWS_QT="$qt" -DCMAKE_BUILD_TYPE=Release -DCOUNTDOWN_BUILD_BENCH=OFF \
    -DCOUNTDOWN_BUILD_TESTS="${COUNTDOWN_BUILD_TESTS:-ON}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
step "program and tests"

version=$(sed -n 's/^project(CountdownTimer VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
name=countdown-timer-$version-windows-x64
dist=$build/dist
mkdir -p "$dist"
"$here/packaging/windows/deploy.sh" "$build" "$qt" "$dist/$name"
step "deployed folder"

rm -f "$dist/$name.zip"
(cd "$dist" && cmake -E tar cf "$name.zip" --format=zip "$name")
step "zip"

makensis -V2 -DVERSION="$version" -DSOURCE="$dist/$name" \
    -DICON="$here/resources/windows/countdown-timer.ico" \
    -DOUTFILE="$dist/countdown-timer-$version-windows-x64-setup.exe" \
    "$here/packaging/windows/installer.nsi"
step "installer"

for file in "$dist/$name.zip" "$dist/countdown-timer-$version-windows-x64-setup.exe"; do
    printf 'build-windows: %s  %s bytes\n' "$file" "$(stat -c %s "$file")"
done
echo "build-windows: done in $(($(date +%s) - started)) s"
