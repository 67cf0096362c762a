#!/usr/bin/env bash
# The .deb made by cpack from this build folder passes lintian, Debian's package checker, with no
# error, no warning and no information tag that its overrides do not account for (pedantic notes
# are shown, not counted), and carries the files Debian asks of a package, the changelog's newest
# entry at the program's version.
#
# Arguments: <build folder> <project version> <artefacts folder>
set -uo pipefail
build=$1
version=$2
artifacts=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }
pass() { echo "PASS: $*"; }

command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$artifacts"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$artifacts/cpack.log" 2>&1; then
    cat "$artifacts/cpack.log"
    echo "FAIL: cpack -G DEB failed"
    exit 1
fi
deb=$(find "$tmp" -maxdepth 1 -name 'countdown-timer_*.deb' | head -1)
[ -n "$deb" ] || { echo "FAIL: cpack made no countdown-timer_*.deb"; exit 1; }
pass "cpack made $(basename "$deb")"
cp "$deb" "$artifacts/"

# lintian warns when run as root; that note is about this machine, not the package.
lintian --fail-on error,warning,info --display-info --pedantic "$deb" \
    > >(tee "$artifacts/lintian.log") 2> >(grep -v 'running with root privileges' >&2)
status=$?
if [ $status -eq 0 ]; then pass "lintian: no error, no warning, no information tag"; else fail "lintian exit status $status"; fi

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/countdown-timer ./usr/share/doc/countdown-timer/copyright \
    ./usr/share/doc/countdown-timer/changelog.gz ./usr/share/man/man1/countdown-timer.1.gz \
    ./usr/share/doc/countdown-timer/README.md; do
    if grep -qxF "$file" <<<"$contents"; then pass "carries $file"; else fail "does not carry $file"; fi
done

dpkg-deb -x "$deb" "$tmp/root"
# Every picture the installed README shows, where its link finds it.
docs=$tmp/root/usr/share/doc/countdown-timer
pictures=$(grep -oE '\]\([^)]+\.png\)' "$docs/README.md" | sed -E 's/^\]\(//; s/\)$//' | sort -u)
[ -n "$pictures" ] || fail "the installed README shows no picture"
for picture in $pictures; do
    if [ -f "$docs/$picture" ]; then pass "carries $picture, which README.md shows"; else
        fail "README.md shows $picture, which the package does not carry"
    fi
done
if head -1 "$tmp/root/usr/share/doc/countdown-timer/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'; then
    pass "copyright is in the machine-readable format"
else
    fail "copyright does not start with the machine-readable format's Format line"
fi
zcat "$tmp/root/usr/share/doc/countdown-timer/changelog.gz" >"$tmp/changelog"
logged=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)
if [ "$logged" = "$version" ]; then pass "changelog's newest entry is $version"; else
    fail "changelog's newest entry is $logged, the program is $version: add an entry to packaging/changelog"
fi
packaged=$(dpkg-deb -f "$deb" Version)
[ "$packaged" = "$version" ] && pass "package version $version" || fail "package version $packaged, not $version"

exit $failed
