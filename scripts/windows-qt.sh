#!/usr/bin/env bash
# Makes sure the cross-built Qt for Windows is in the cache and prints its folder on stdout (the
# rest goes to stderr). The first run fetches Debian's qt6-base source with a private apt state,
# cross-builds the smallest Qt the timer needs (about an hour on two cores) and keeps it; later
# runs find it and return at once. A build that stops half-way leaves no cache behind, only its
# work folder, which the next run goes on from. With COUNTDOWN_QT_CHECK_ONLY set it only answers
# whether the cache is there (exit status 0) or not (1).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "windows-qt: $*" >&2; }

qt_version=6.4.2
source_package=qt6-base
toolchain=$here/packaging/windows/mingw-w64-x86_64.cmake
patches=$here/packaging/windows/qt-patches

# What the timer needs and no more: Core, Gui, Widgets, Network (for its local socket: one timer
# per profile folder), Test, the windows platform plugin and the Vista style. Direct2D stays on
# for the DirectWrite font engine; its 1.1 platform plugin does not build with Debian's mingw-w64.
# The tablet code needs wintab files that Debian's tarball drops.
configure_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d1_1=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
)

# The cache is keyed by the Qt version, the options, the toolchain and the patches: change one and
# a new Qt is built beside the old.
key=$( { echo "$qt_version"; printf '%s\n' "${configure_options[@]}"; cat "$toolchain";
         cat "$patches"/*.patch 2>/dev/null || true; } | sha256sum | cut -c1-12)
cache_root=${COUNTDOWN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/countdown-timer}
prefix=$cache_root/qt-$qt_version-mingw64-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

[ -z "${COUNTDOWN_QT_CHECK_ONLY:-}" ] || exit 1 # asked only whether it is cached
started=$(date +%s)
work=$cache_root/work-$key
mkdir -p "$work"

# Debian's source package, through apt with its own sources list and state folder: the machine's
# apt configuration is read for nothing and changed in nothing.
source_dir=$work/qtbase-everywhere-src-$qt_version
if [ ! -d "$source_dir" ]; then
    apt_dir=$work/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download"
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
    apt_options=(
        -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
        -o "APT::Sandbox::User=root"
    )
    say "fetching Debian's $source_package source"
    apt-get "${apt_options[@]}" -qq update >&2
    (cd "$apt_dir/download" && apt-get "${apt_options[@]}" -qq source --download-only \
        "$source_package=$(apt-cache "${apt_options[@]}" showsrc "$source_package" |
            awk '/^Version:/ { print $2 }' | grep "^$qt_version" | head -1)" >&2)
    rm -rf "$work/extract" && mkdir -p "$work/extract"
    tar -xf "$apt_dir"/download/"${source_package}"_*.orig.tar.xz -C "$work/extract"
    for patch in "$patches"/*.patch; do
        [ -e "$patch" ] || continue
        say "applying $(basename "$patch")"
        patch -d "$work/extract/qtbase-everywhere-src-$qt_version" -p1 --quiet <"$patch" >&2
    done
    mv "$work/extract/qtbase-everywhere-src-$qt_version" "$source_dir"
    say "source ready in $(( $(date +%s) - started )) s"
fi

say "configuring Qt $qt_version for mingw-w64"
cmake -G Ninja -S "$source_dir" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${configure_options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
say "building Qt (log: $work/build.log)"
nice cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
    { grep -B2 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1
touch "$prefix/.complete"
rm -rf "$work"
say "built the Qt cache in $(( $(date +%s) - started )) s: $prefix"
echo "$prefix"
