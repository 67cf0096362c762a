#!/usr/bin/env bash
# Cross-builds the timer for 64-bit Windows and packs it: the portable zip and the installer, in
# build-windows/dist/ (or $WINDOWS_BUILD_DIR/dist, or $WINDOWS_DIST_DIR), with SHA256SUMS. The
# first run also builds the smallest Qt the program needs and keeps it in ~/.cache/countdown-timer/
# (about an hour on two cores); later runs take a few minutes. Each step prints its time.
#
# The same commit gives the same bytes: every packed file carries the commit's time
# (SOURCE_DATE_EPOCH when set), in a fixed order, with no build path. Each artefact is written
# beside and renamed into place, so that one being read meanwhile stays whole. COUNTDOWN_JOBS caps
# the program's parallel build jobs (all cores otherwise).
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

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null ||
    stat -c %Y "$here/CMakeLists.txt")}
# rcc writes each resource's file time into the program: the commit's, not the checkout's. Built
# before with another time, the resources are packed again.
export QT_RCC_SOURCE_DATE_OVERRIDE=$epoch
if [ "$(cat "$build/resource-time" 2>/dev/null)" != "$epoch" ]; then
    find "$build" -path '*/.rcc/qrc_*.cpp' -delete 2>/dev/null || true
    mkdir -p "$build" && echo "$epoch" >"$build/resource-time"
fi

# Another Qt (new options, a new cache folder) is looked for afresh, not through the paths CMake
# kept of the old one.
if grep -q '^Qt6_DIR:' "$build/CMakeCache.txt" 2>/dev/null &&
    ! grep -q "^Qt6_DIR:PATH=$qt/" "$build/CMakeCache.txt"; then
    rm -f "$build/CMakeCache.txt"
fi
cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/packaging/windows/mingw-w64-x86_64.cmake" \
    -DCOUNTDOWN_WINDOWS_QT="$qt" -DCMAKE_BUILD_TYPE=Release -DCOUNTDOWN_BUILD_BENCH=OFF \
    -DCOUNTDOWN_BUILD_TESTS="${COUNTDOWN_BUILD_TESTS:-ON}" >/dev/null
cmake --build "$build" --parallel "${COUNTDOWN_JOBS:-$(nproc)}"
step "program and tests"

version=$(sed -n 's/^project(CountdownTimer VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
name=countdown-timer-$version-windows-x64
dist=${WINDOWS_DIST_DIR:-$build/dist}
mkdir -p "$dist"
"$here/packaging/windows/deploy.sh" "$build" "$qt" "$dist/$name" "$epoch"
step "deployed folder"

python3 "$here/packaging/windows/make-zip.py" "$dist/$name" "$dist/$name.zip" "$epoch"
step "zip"

setup=countdown-timer-$version-windows-x64-setup.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$dist/$name" \
    -DICON="$here/resources/windows/countdown-timer.ico" -DOUTFILE="$dist/$setup.part" \
    "$here/packaging/windows/installer.nsi"
mv "$dist/$setup.part" "$dist/$setup"
step "installer"

(cd "$dist" && sha256sum "$name.zip" "$setup" >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
while read -r sum file; do
    printf 'build-windows: %s  %s bytes  sha256 %s\n' "$dist/$file" "$(stat -c %s "$dist/$file")" "$sum"
done <"$dist/SHA256SUMS"
echo "build-windows: done in $(($(date +%s) - started)) s"
