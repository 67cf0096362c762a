#!/bin/bash
# gnome-up.sh W NAME [EXTENSIONS]: GNOME Shell 43, headless, on Wayland, in a private mount namespace
# (its X sockets are its own); prints its pid once Eval answers and writes the clients' environment
# to W/env. EXTENSIONS: extra extension uuids, quoted and comma-separated, e.g.
# "'ubuntu-appindicators@ubuntu.com'" (the tray most GNOME users install); none for GNOME as it comes.
set -eu
export W=$1 NAME=$2 ID=unsafe-mode@test
EXTRA=${3-}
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
  mount -t tmpfs -o mode=1777,size=1m x11 /tmp/.X11-unix
  export HOME=$W/home XDG_RUNTIME_DIR=$W/run XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share GSETTINGS_BACKEND=keyfile
  dbus-daemon --session --address=unix:path=$W/run/bus --fork
  dbus-daemon --session --address=unix:path=$W/run/sysbus --fork   # a stand-in system bus
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$W/run/bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=$W/run/sysbus
  RUNNING_UNDER_GDM=1 exec gnome-shell --headless --wayland --wayland-display=$NAME --virtual-monitor 1280x800' >"$W/shell.log" 2>&1 &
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
echo "export DISPLAY=$D WAYLAND_DISPLAY=$NAME XAUTHORITY=$XA DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" >"$W/env"
echo $PID
