#!/usr/bin/env bash
# The window keeps changing once a second: pictures of it taken a second apart differ. What the
# digits say is not looked at (a countdown, or the blinking at zero, both change every second).
source "$(dirname "$0")/lib.sh"
dt_init "$@"
dt_desktop_start 1280x800
dt_app_start
dt_wait_main_window 10 || dt_abort "the main window did not appear within 10 s"
region=$(dt_region_of "$APP_WIN")
dt_log "window at $region"

previous=$(dt_screenshot window-1 "$region")
dt_check "the window shows something (more than one colour: $(dt_colours "$previous"))" \
    test "$(dt_colours "$previous")" -ge 2

# Takes pictures until the window looks different from $previous.
candidate="$(dt_temp_dir ticks)/now.png"
changed() {
    "$DT_IMPORT" -silent -window root -crop "$region" +repage "$candidate" 2>/dev/null || return 1
    [ "$(dt_pixels_differ "$previous" "$candidate")" -gt 0 ]
}

last_change_ms=""
# The first change may take longer: the picture before it can come right after the window shows.
for tick in 1 2 3; do
    started_ms=$(dt_now_ms)
    limit=2.5
    [ "$tick" -eq 1 ] && limit=3.5
    if dt_wait_until "$limit" changed; then
        now_ms=$(dt_now_ms)
        kept=$(printf '%s/%02d-window-%d.png' "$DT_ARTIFACTS" $((tick + 1)) $((tick + 1)))
        cp "$candidate" "$kept"
        gap=""
        [ -n "$last_change_ms" ] && gap=", $((now_ms - last_change_ms)) ms after the one before"
        dt_pass "change $tick seen within $((now_ms - started_ms)) ms$gap ($(dt_pixels_differ "$previous" "$kept") pixels)"
        last_change_ms=$now_ms
        previous=$kept
    else
        dt_fail "the window did not change within $limit s (change $tick)"
    fi
done
dt_screenshot screen >/dev/null

dt_finish
