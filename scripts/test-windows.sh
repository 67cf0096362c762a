#!/usr/bin/env bash
# Builds what is missing of the Windows program (scripts/build-windows.sh) and tests it under Wine:
# the logic and window tests cross-built and run by CTest under Wine, then the shipped program
# itself in a Wine desktop on Xvfb (tests/windows/). The last line says whether Qt for Windows
# had to be built first, and how long that took.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$here/build-windows}
started=$(date +%s)

qt_was_cached=yes
COUNTDOWN_QT_CHECK_ONLY=1 "$here/scripts/windows-qt.sh" >/dev/null 2>&1 || qt_was_cached=no
qt_started=$(date +%s)
"$here/scripts/build-windows.sh"
qt_seconds=$(($(date +%s) - qt_started))
qt=$("$here/scripts/windows-qt.sh")

# One Wine prefix for all the tests, made once; Wine's Mono and Gecko are not wanted.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    env -u DISPLAY wineboot --init >/dev/null 2>&1 || true
    # Wine's own title bars, taskbar and balloons fall back to a Chinese font, as Windows' do.
    for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
            /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f >/dev/null 2>&1
    done
    wineserver --wait
fi
# The Windows the program supports, Windows 10: Wine 8 makes a prefix that says Windows 7, which
# Qt 6 does not run on. A prefix made before this line gets it too.
if ! grep -q '"ProductName"="Microsoft Windows 10"' "$WINEPREFIX/system.reg"; then
    env -u DISPLAY winecfg -v win10 >/dev/null 2>&1
    wineserver --wait
fi
windows_path() { echo "Z:${1//\//\\}"; }

# The cross-built tests find Qt's and mingw's DLLs and Qt's plugins through the environment.
WINEPATH="$(windows_path "$qt/bin");$(windows_path "$(echo /usr/lib/gcc/x86_64-w64-mingw32/*-posix)")"
WINEPATH+=";$(windows_path /usr/x86_64-w64-mingw32/lib)"
export WINEPATH QT_PLUGIN_PATH
QT_PLUGIN_PATH=$(windows_path "$qt/plugins")
status=0
export COUNTDOWN_WINE_FLAKY=$build/wine-flaky.txt
: >"$COUNTDOWN_WINE_FLAKY"
ctest --test-dir "$build" --output-on-failure --timeout 300 || status=1
unset WINEPATH QT_PLUGIN_PATH

version=$(sed -n 's/^project(CountdownTimer VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
/usr/bin/python3 -m pytest -p no:cacheprovider -q -rfEs "$here/tests/windows" \
    --program-dir="$build/dist/countdown-timer-$version-windows-x64" \
    --installer="$build/dist/countdown-timer-$version-windows-x64-setup.exe" \
    --winprobe="$build/winprobe.exe" --artifacts="$build/artifacts" || status=1
wineserver --kill 2>/dev/null || true
# Starts that Wine failed and run-qtest.sh made again: said, never hidden.
if [ -s "$COUNTDOWN_WINE_FLAKY" ]; then
    cat "$COUNTDOWN_WINE_FLAKY"
fi

total=$(($(date +%s) - started))
if [ "$qt_was_cached" = yes ]; then
    echo "test-windows: status $status in $total s; Qt for Windows came from the cache"
else
    echo "test-windows: status $status in $total s; Qt for Windows was not cached and was built first (build step $qt_seconds s)"
fi
exit "$status"
