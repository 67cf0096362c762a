#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The walk of walk.sh with the program as a person installs it: the .deb is made from this build
# folder, installed into this machine with apt-get, started as /usr/bin/countdown-timer by an
# ordinary user (who cannot write /usr/bin, so the profile files go to the user's configuration
# folder), walked, and removed again however the test ends. The installed desktop entry and
# AppStream metainfo must pass their validators.
#
# Arguments: <countdown-timer executable> <artefacts folder> [build folder]; the build folder,
# where CPackConfig.cmake is, defaults to the one two levels above the executable.
if [ "$(id -u)" -ne 0 ]; then
    echo "desktop_walk_deb: skipped: installing the package into this machine needs root"
    exit 0
fi
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/walk.sh"
dt_init "$@"

BUILD_DIR=${3:-$(cd "$(dirname "$DT_EXE")/.." && pwd)}
PACKAGE=countdown-timer
INSTALLED=/usr/bin/countdown-timer
APP_ID=org.tarnovel.CountdownTimer
WALK_USER=countdown-test

walk_deb_installed() { dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q 'ok installed'; }

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 "$@" >>"$DT_ARTIFACTS/apt-get.log" 2>&1
}

# However the test ends: the program is stopped and the package removed, then lib.sh's cleanup.
walk_deb_end() {
    local status=$1 pid
    for pid in "${DT_APP_PIDS[@]}"; do
        dt_kill_pid "$pid"
    done
    if walk_deb_installed; then
        dt_log "removing the package at the end"
        apt_get remove -y "$PACKAGE"
    fi
    (exit "$status")
    dt_cleanup
}
trap 'walk_deb_end $?' EXIT

# One walk with the installed package at a time on this machine (another build folder's too).
exec 9>/tmp/countdown-timer-walk-deb.lock
flock -w 240 9 || dt_abort "another walk with the installed package did not end within 240 s"

# --- the package --------------------------------------------------------------------------------
dt_log "--- the package, from $BUILD_DIR ---"
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || dt_abort "no CPackConfig.cmake in $BUILD_DIR"
chmod 711 "$DT_TMP" # the test user and apt's download user reach their folders in it
package_dir=$(dt_temp_dir package)
chmod 755 "$package_dir"
started=$(dt_now_ms)
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$package_dir" >"$DT_ARTIFACTS/cpack.log" 2>&1
deb=$(find "$package_dir" -maxdepth 1 -name "${PACKAGE}_*.deb" | head -1)
[ -n "$deb" ] || dt_abort "cpack made no ${PACKAGE}_*.deb (see cpack.log)"
dt_pass "cpack -G DEB made $(basename "$deb") in $(($(dt_now_ms) - started)) ms"
cp "$deb" "$DT_ARTIFACTS/"

if walk_deb_installed; then
    dt_log "$PACKAGE was installed before the test: removed first"
    apt_get remove -y "$PACKAGE"
fi
started=$(dt_now_ms)
apt_get install -y "$deb"
dt_check "apt-get installs the package ($(($(dt_now_ms) - started)) ms; apt-get.log)" walk_deb_installed
walk_deb_installed || dt_abort "the package is not installed"
dt_check "$INSTALLED is there" test -x "$INSTALLED"
for file in "/usr/share/applications/$APP_ID.desktop" "/usr/share/metainfo/$APP_ID.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" "/usr/share/icons/hicolor/48x48/apps/$APP_ID.png"; do
    dt_check "installed: $file" test -s "$file"
done
validate() { "$@" >>"$DT_ARTIFACTS/validate.log" 2>&1; }
dt_check "desktop-file-validate passes on the installed desktop entry" \
    validate desktop-file-validate "/usr/share/applications/$APP_ID.desktop"
dt_check "appstreamcli validate passes on the installed metainfo" \
    validate appstreamcli validate --no-net "/usr/share/metainfo/$APP_ID.metainfo.xml"

# --- an ordinary user, with a home of its own --------------------------------------------------
if ! id "$WALK_USER" >/dev/null 2>&1; then
    useradd --no-create-home --home-dir /nonexistent --shell /bin/sh "$WALK_USER" ||
        dt_abort "could not create the user $WALK_USER"
    dt_log "created the user $WALK_USER"
fi
WALK_HOME=$(dt_temp_dir home)
mkdir -p "$WALK_HOME/runtime"
chown -R "$WALK_USER:" "$WALK_HOME"
chmod 700 "$WALK_HOME" "$WALK_HOME/runtime"
WALK_PROFILE_DIR=$WALK_HOME/.config/countdown-timer

# The user's command line: its own environment, nothing of the test's.
user_command=(runuser -u "$WALK_USER" -- env -i PATH=/usr/bin:/bin LANG="${LANG:-C.UTF-8}"
    USER="$WALK_USER" LOGNAME="$WALK_USER" HOME="$WALK_HOME" XDG_CONFIG_HOME="$WALK_HOME/.config"
    XDG_RUNTIME_DIR="$WALK_HOME/runtime" QT_QPA_PLATFORM=xcb)
as_user() { "${user_command[@]}" DISPLAY="$DISPLAY" "$@"; }

dt_desktop_start 1280x800
dt_check "the user $WALK_USER cannot write /usr/bin" as_user sh -c '! test -w /usr/bin'
reaches_desktop() { as_user xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
dt_check "the user $WALK_USER reaches the desktop $DISPLAY" reaches_desktop
for name in language.ini config.ini; do
    [ -e "/usr/bin/$name" ] && dt_log "note: /usr/bin/$name was there before the walk"
done
stale_beside=$(ls /usr/bin/language.ini /usr/bin/config.ini 2>/dev/null)

# runuser stays as the program's parent: its exit status is the program's.
WALK_STARTS=0
walk_start_program() {
    WALK_STARTS=$((WALK_STARTS + 1))
    APP_LOG="$DT_ARTIFACTS/program-$WALK_STARTS.log"
    (cd "$WALK_HOME" && exec "${user_command[@]}" DISPLAY="$DISPLAY" "$INSTALLED") >"$APP_LOG" 2>&1 &
    WALK_RUNNER=$!
    DT_APP_PIDS+=("$WALK_RUNNER")
    WALK_WAIT_PID=$WALK_RUNNER
    APP_WIN=""
    dt_wait_until 5 walk_find_program ||
        dt_abort "$INSTALLED did not start under runuser (see $(basename "$APP_LOG"))"
    DT_APP_PIDS=("$APP_PID" "${DT_APP_PIDS[@]}")
    dt_log "$INSTALLED started as $WALK_USER (HOME=$WALK_HOME), pid $APP_PID under runuser $WALK_RUNNER"
}

walk_find_program() {
    APP_PID=$(pgrep -P "$WALK_RUNNER" -x countdown-timer | head -1)
    [ -n "$APP_PID" ]
}

walk_run

# --- where the files went ----------------------------------------------------------------------
dt_log "--- the profile files of the installed program ---"
for name in language.ini config.ini; do
    dt_check "$name is in \$XDG_CONFIG_HOME/countdown-timer/, the user's own" \
        test "$(stat -c %U "$WALK_PROFILE_DIR/$name" 2>/dev/null)" = "$WALK_USER"
done
dt_check "nothing was written beside $INSTALLED" \
    test "$(ls /usr/bin/language.ini /usr/bin/config.ini 2>/dev/null)" = "$stale_beside"
dt_check "no profile file in the folder it was started from" \
    test ! -e "$WALK_HOME/language.ini" -a ! -e "$WALK_HOME/config.ini"

apt_get remove -y "$PACKAGE"
dt_check "apt-get removes the package" test ! -e "$INSTALLED"
dt_finish
