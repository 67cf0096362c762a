#!/bin/bash
# gnome-up.sh W NAME [EXTENSIONS]: GNOME Shell 43, headless, on Wayland, in a private mount namespace
# (its X sockets are its own); prints its pid once Eval answers and writes the clients' environment
# to W/env. EXTENSIONS: extra extension uuids, quoted and comma-separated, e.g.
# "'ubuntu-appindicators@ubuntu.com'" (the tray most GNOME users install); none for GNOME as it comes.
# GNOME_MONITORS: sizes of virtual monitors left to right, default "1280x800"; with two or more the
# namespace gets a /tmp of its own (W, under /tmp, is bound back) and XWayland takes :40 or above.
# GNOME_SCALE: a whole scale for a single monitor (2 with GNOME_MONITORS=2560x1600), and Xft.dpi to match.
set -eu
export W=$1 NAME=$2 ID=unsafe-mode@test
EXTRA=${3-}
read -ra SIZES <<<"${GNOME_MONITORS:-1280x800}"
SCALE=${GNOME_SCALE:-1} PRIVATE_TMP=
[ ${#SIZES[@]} -gt 1 ] && PRIVATE_TMP=1
export MONITOR_ARGS=${SIZES[*]/#/--virtual-monitor } PRIVATE_TMP
EXT=$W/home/.local/share/gnome-shell/extensions/$ID
mkdir -p "$W/run" "$EXT" "$W/home/.config/glib-2.0/settings" && chmod 700 "$W/run"
# Eval and Screenshot answer only in unsafe mode: a tiny extension turns it on.
printf '%s\n' 'function enable() { global.context.unsafe_mode = true; }' \
    'function disable() { global.context.unsafe_mode = false; }' >"$EXT/extension.js"
printf '{"uuid": "%s", "name": "Unsafe mode", "description": "Lets tests call Eval and Screenshot", "shell-version": ["43"]}\n' \
    "$ID" >"$EXT/metadata.json"
printf "[org/gnome/shell]\nwelcome-dialog-last-shown-version='999'\nenabled-extensions=['%s'%s]\n" \
    "$ID" "${EXTRA:+, $EXTRA}" >"$W/home/.config/glib-2.0/settings/keyfile"
unshare -m bash -c '
  if [ "$PRIVATE_TMP" ]; then
    # Lock files :0-:39 that only this namespace sees keep XWayland off the Xvfb displays.
    mount --make-rprivate / && mount --bind /tmp /mnt     # /mnt: the real /tmp
    mount -t tmpfs -o mode=1777,size=4m hx /tmp
    case $W in /tmp/*) mkdir -p $W && mount --bind /mnt/${W#/tmp/} $W ;; esac
    mkdir -m 1777 /tmp/.X11-unix
    for i in $(seq 0 39); do printf "%10d\n" 1 >/tmp/.X$i-lock; done
  else
    mount -t tmpfs -o mode=1777,size=1m x11 /tmp/.X11-unix
    export RUNNING_UNDER_GDM=1                            # XWayland on :1024 or above
  fi
  export HOME=$W/home XDG_RUNTIME_DIR=$W/run XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share GSETTINGS_BACKEND=keyfile
  dbus-daemon --session --address=unix:path=$W/run/bus --fork
  dbus-daemon --session --address=unix:path=$W/run/sysbus --fork   # a stand-in system bus
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$W/run/bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=$W/run/sysbus
  exec gnome-shell --headless --wayland --wayland-display=$NAME $MONITOR_ARGS' >"$W/shell.log" 2>&1 &
PID=$! # unshare, bash and gnome-shell are this one process
export DBUS_SESSION_BUS_ADDRESS=unix:path=$W/run/bus
js() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>/dev/null | sed -n "s/^(true, '\"*\([^\"]*\)\"*')\$/\1/p"
}
for i in $(seq 600); do # up to 60 s
    [ "$(js 'Main.layoutManager._startingUp')" = false ] && break
    kill -0 $PID 2>/dev/null && [ "$i" -lt 600 ] || {
        echo "no shell: see $W/shell.log" >&2
        kill $PID 2>/dev/null
        exit 1
    }
    sleep 0.1
done
js 'Main.overview.hide()' >/dev/null # the shell starts in the overview
D=$(js 'GLib.getenv("DISPLAY")') XA=$(js 'GLib.getenv("XAUTHORITY")')
dbus-update-activation-environment DISPLAY="$D" WAYLAND_DISPLAY="$NAME" XAUTHORITY="$XA"
if [ "$SCALE" != 1 ]; then
    dc() {
        gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
            --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
    }
    STATE=$(dc GetCurrentState)
    SERIAL=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$STATE")
    CONNECTOR=$(sed -n "s/^(uint32 [0-9]*, \[(('\([^']*\)'.*/\1/p" <<<"$STATE")
    MODE=$(grep -o "('[^']*', [0-9]*, [0-9]*, [0-9.]*, [0-9.]*, \[[^]]*\], {'is-current': <true>" <<<"$STATE" |
        head -1 | cut -d"'" -f2)
    # Method 1, temporary: a persistent change waits for the user to keep it and is undone otherwise.
    # The layout stays physical: the shell, XWayland and screenshots count physical pixels.
    dc ApplyMonitorsConfig "$SERIAL" 1 \
        "[(0, 0, $SCALE.0, 0, true, [('$CONNECTOR', '$MODE', @a{sv} {})])]" "@a{sv} {}" >/dev/null &&
        [ "$(js 'Main.layoutManager.monitors[0].geometry_scale')" = "$SCALE" ] &&
        # What GNOME's settings daemon sets on a real desktop; Qt and GTK take their scale from it.
        echo "Xft.dpi: $((96 * SCALE))" | nsenter -t $PID -m -- env DISPLAY="$D" XAUTHORITY="$XA" xrdb -nocpp -merge || {
        echo "scale $SCALE not applied" >&2
        kill $PID
        exit 1
    }
fi
echo "export DISPLAY=$D WAYLAND_DISPLAY=$NAME XAUTHORITY=$XA DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" >"$W/env"
echo $PID
