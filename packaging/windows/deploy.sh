#!/usr/bin/env bash
# Lays out the Windows program as it ships, in <folder>: the .exe, the DLLs it loads (found by
# following the import tables, so nothing it does not need), Qt's windows platform and Vista style
# plugins, Qt's own translations (translations/qtbase_*.qm, Debian's qt6-translations-l10n: the
# program loads the interface language's), the licence texts of all of it (licenses/),
# LICENSE.txt and README.txt with Windows line ends. Every file gets the time <epoch> (the
# commit's), so that the zip and the installer, which take this folder as it is, come out the
# same from the same source; the smoke test runs it. The folder is made beside and then put in
# place, so that one being read (a test's copy) is never seen half made.
#
# deploy.sh <program build folder> <cross-built Qt> <folder> <epoch>
set -euo pipefail
build=$1
qt=$2
folder=$3
epoch=$4
here=$(cd "$(dirname "$0")/../.." && pwd)
triplet=x86_64-w64-mingw32
runtime_dirs=("$qt/bin" /usr/lib/gcc/$triplet/*-posix "/usr/$triplet/lib")

final=$folder
folder=$final.new
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations" "$folder/licenses/qt-build"
cp "$build/countdown-timer.exe" "$folder/" # Qt puts Windows programs beside their DLLs
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"

# The DLLs named in an import table that are ours to ship; the others are Windows' own.
imports() { $triplet-objdump -p "$1" | awk '/DLL Name:/ { print $3 }'; }
find_runtime() {
    local dir
    for dir in "${runtime_dirs[@]}"; do
        if [ -f "$dir/$1" ]; then
            echo "$dir/$1"
            return
        fi
    done
}
queue=("$folder/countdown-timer.exe" "$folder/platforms/qwindows.dll" "$folder/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
    binary=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(imports "$binary"); do
        [ -f "$folder/$dll" ] && continue
        source=$(find_runtime "$dll")
        [ -n "$source" ] || continue
        cp "$source" "$folder/$dll"
        queue+=("$folder/$dll")
    done
done

# Qt's and mingw's DLLs carry their symbol tables, a third of their size: not needed to run. The
# strip writes each file's PE time stamp anew: the commit's, instead of the link's or now.
find "$folder" -name '*.exe' -o -name '*.dll' |
    SOURCE_DATE_EPOCH=$epoch xargs $triplet-strip --strip-unneeded

# Qt's words in every language Debian translates them to: a language added to language.ini finds
# them too. Found where QLibraryInfo looks beside the DLLs: translations/.
cp /usr/share/qt6/translations/qtbase_*.qm "$folder/translations/"

# Texts for Notepad: CR LF line ends.
windows_text() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
windows_text "$here/LICENSE" "$folder/LICENSE.txt"
windows_text "$here/packaging/windows/README.txt" "$folder/README.txt"
licenses=$here/packaging/windows/licenses
for text in "$licenses"/*.txt; do
    windows_text "$text" "$folder/licenses/$(basename "$text")"
done
windows_text /usr/share/common-licenses/LGPL-3 "$folder/licenses/LGPL-3.0.txt"
windows_text /usr/share/common-licenses/GPL-3 "$folder/licenses/GPL-3.0.txt"
windows_text /usr/share/doc/qt6-translations-l10n/copyright "$folder/licenses/Qt-translations.txt"
windows_text /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright \
    "$folder/licenses/mingw-gcc-runtime.txt"
windows_text /usr/share/doc/mingw-w64-x86-64-dev/copyright "$folder/licenses/mingw-w64-runtime.txt"
# How the Qt DLLs were built, as Qt-source.txt says.
windows_text "$here/scripts/windows-qt.sh" "$folder/licenses/qt-build/windows-qt.sh"
windows_text "$here/packaging/windows/mingw-w64-x86_64.cmake" \
    "$folder/licenses/qt-build/mingw-w64-x86_64.cmake"
if compgen -G "$here/packaging/windows/qt-patches/*.patch" >/dev/null; then
    mkdir -p "$folder/licenses/qt-build/qt-patches"
    cp "$here"/packaging/windows/qt-patches/*.patch "$folder/licenses/qt-build/qt-patches/"
fi

find "$folder" -exec touch --no-dereference --date="@$epoch" {} +
chmod -R u=rwX,go=rX "$folder"
rm -rf "$final.old"
[ ! -e "$final" ] || mv "$final" "$final.old"
mv "$folder" "$final"
rm -rf "$final.old"
