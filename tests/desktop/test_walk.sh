#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The whole program walked as a person would, with a copy of the built program in an empty folder
# (a portable copy: its profile files go beside it). walk.sh says what is walked and looked at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/walk.sh"
dt_init "$@"
dt_desktop_start 1280x800

APP_DIR=$(dt_temp_dir app)
cp "$DT_EXE" "$APP_DIR/countdown-timer"
WALK_PROFILE_DIR=$APP_DIR

# Starts the copy from its folder; the second time from the same folder, with what it saved.
walk_start_program() {
    APP_LOG="$DT_ARTIFACTS/program-$((${#DT_APP_PIDS[@]} + 1)).log"
    (cd "$APP_DIR" && exec ./countdown-timer) >"$APP_LOG" 2>&1 &
    APP_PID=$!
    WALK_WAIT_PID=$APP_PID
    APP_WIN=""
    DT_APP_PIDS+=("$APP_PID")
    dt_log "program started from $APP_DIR, pid $APP_PID"
}

walk_run
dt_finish
