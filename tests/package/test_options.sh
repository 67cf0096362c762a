#!/usr/bin/env bash
# countdown-timer --help and --version answer and exit 0, an unknown option or a plain argument
# exits 1, all without a display and without leaving a file anywhere: run from a copy of the
# program in an empty folder that it could write (where it would keep its profile files), with an
# empty home folder. The manual page lists the very options --help lists. Last, a run with no font
# for Chinese says so on standard error.
#
# Arguments: <countdown-timer executable> <project version> <manual page>
set -uo pipefail
exe=$1
version=$2
manual=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }
pass() { echo "PASS: $*"; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/folder" "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
cp "$exe" "$tmp/folder/countdown-timer"
cd "$tmp/folder" || exit 1

# run <name> <arguments...>: output, errors and exit status in $tmp/<name>.{out,err,status}
run() {
    local name=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME \
        HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
        timeout 60 ./countdown-timer "$@" </dev/null >"$tmp/$name.out" 2>"$tmp/$name.err"
    echo $? >"$tmp/$name.status"
}
expect_status() { # <name> <status>
    local status
    status=$(cat "$tmp/$1.status")
    if [ "$status" = "$2" ]; then pass "$1: exit status $2"; else fail "$1: exit status $status, not $2"; fi
}
expect_out() { # <name> <out|err> <grep pattern> <what>
    if grep -qE -- "$3" "$tmp/$1.$2"; then pass "$1: $4"; else
        fail "$1: $4 (std$2 was: $(cat "$tmp/$1.$2"))"
    fi
}
expect_empty() { # <name> <out|err>
    if [ ! -s "$tmp/$1.$2" ]; then pass "$1: nothing on std$2"; else
        fail "$1: std$2 not empty: $(cat "$tmp/$1.$2")"
    fi
}

for option in --help -h; do
    run "help$option" "$option"
    expect_status "help$option" 0
    expect_out "help$option" out '^Usage: countdown-timer \[options\]$' "usage line"
    expect_out "help$option" out '^ +-h, --help ' "lists --help"
    expect_out "help$option" out '^ +-v, --version ' "lists --version"
    expect_out "help$option" out 'config\.ini' "names the settings file"
    expect_empty "help$option" err
done

for option in --version -v; do
    run "version$option" "$option"
    expect_status "version$option" 0
    if [ "$(cat "$tmp/version$option.out")" = "countdown-timer $version" ]; then
        pass "version$option: prints 'countdown-timer $version'"
    else
        fail "version$option: printed '$(cat "$tmp/version$option.out")', not 'countdown-timer $version'"
    fi
    expect_empty "version$option" err
done

# The options each lists: in --help the lines under "Options:", in the manual page the item lines
# of its OPTIONS section (its other mentions, such as Qt's own options, are not the program's).
options_in_help=$(sed -n '/^Options:$/,$p' "$tmp/help--help.out" | grep -E '^ +-' |
    sed -E 's/^ +//; s/  .*//' | grep -oE -- '--?[a-z][a-z-]*' | sort -u | tr '\n' ' ')
options_in_manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$manual" | sed 's/\\-/-/g' |
    grep -oE -- '--?[a-z][a-z-]*' | sort -u | tr '\n' ' ')
if [ -n "$options_in_help" ] && [ "$options_in_help" = "$options_in_manual" ]; then
    pass "the manual page lists the options --help lists: $options_in_help"
else
    fail "options in --help: $options_in_help; in the manual page: $options_in_manual"
fi
if grep -qi 'written once' "$manual"; then fail "the manual page says config.ini is written once"; else
    pass "the manual page does not say config.ini is written once"
fi

# Refused, each with one line naming what is refused, the usage line and a pointer to --help:
# <name> <argument> <the line naming it>
while read -r name argument named; do
    run "$name" "$argument"
    expect_status "$name" 1
    expect_out "$name" err "^countdown-timer: $named\$" "names '$argument'"
    expect_out "$name" err '^Usage: countdown-timer \[options\]$' "usage line"
    expect_out "$name" err "^Try 'countdown-timer --help' for more information\.\$" "points to --help"
    expect_empty "$name" out
done <<'EOF'
unknown --no-such-option Unknown option 'no-such-option'\.
plain extra Unexpected argument 'extra'\.
EOF

# Without a display, or with one that cannot be opened: one line that names it, and status 1
# (not Qt's abort, which blames the installation). <name> <DISPLAY> <WAYLAND_DISPLAY> <the line>
while read -r name display wayland named; do
    [ "$display" = - ] && display=
    [ "$wayland" = - ] && wayland=
    env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME DISPLAY="$display" WAYLAND_DISPLAY="$wayland" \
        HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
        timeout 60 ./countdown-timer </dev/null >"$tmp/$name.out" 2>"$tmp/$name.err"
    echo $? >"$tmp/$name.status"
    expect_status "$name" 1
    expect_out "$name" err "^countdown-timer: $named" "names the display"
    if [ "$(wc -l <"$tmp/$name.err")" = 1 ]; then pass "$name: one line"; else
        fail "$name: more than one line: $(cat "$tmp/$name.err")"
    fi
    expect_empty "$name" out
done <<'EOF'
no-display - - no display to show the timer on \(neither DISPLAY nor WAYLAND_DISPLAY is set\)
refused-display :99999 - cannot open the display ":99999" \(DISPLAY\)
refused-wayland - wayland-countdown-none cannot open the Wayland display "wayland-countdown-none"
EOF

# Nothing was written: the folder holds the program alone, the home and runtime folders are empty.
left=$(cd "$tmp" && find folder home runtime -mindepth 1 ! -path folder/countdown-timer | sort)
if [ -z "$left" ]; then pass "no file or folder was made"; else fail "files were made: $left"; fi

# With no font for Chinese, a Chinese interface says so at start, on standard error, naming the
# package to install. A run of its own: this one shows a window (offscreen) and writes its files.
mkdir "$tmp/nofont" "$tmp/nofont/cache"
cp "$exe" "$tmp/nofont/countdown-timer"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    /usr/share/fonts/truetype/dejavu "$tmp/nofont/cache" >"$tmp/nofont/fonts.conf"
(cd "$tmp/nofont" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES \
    LANG=C.UTF-8 HOME="$tmp/home" \
    XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$tmp/nofont/fonts.conf" \
    ./countdown-timer </dev/null >/dev/null 2>"$tmp/nofont.err") &
timer=$!
for _ in $(seq 600); do # polled, up to a minute on a busy machine
    grep -q 'fonts-wqy-microhei' "$tmp/nofont.err" && break
    kill -0 "$timer" 2>/dev/null || break
    sleep 0.1
done
kill "$timer" 2>/dev/null
wait "$timer" 2>/dev/null
expect_out nofont err '^countdown-timer: no font with Chinese characters .*fonts-wqy-microhei\)$' \
    "no Chinese font: one line names the package"

exit $failed
