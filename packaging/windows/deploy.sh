#!/usr/bin/env bash
# Lays out the Windows program as it ships, in <folder>: the .exe, the DLLs it loads (found by
# following the import tables, so nothing it does not need), Qt's windows platform and Vista style
# plugins, LICENSE.txt and README.txt with Windows line ends. The zip and the installer take this
# folder as it is; the smoke test runs it.
#
# deploy.sh <program build folder> <cross-built Qt> <folder>
set -euo pipefail
build=$1
qt=$2
folder=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
triplet=x86_64-w64-mingw32
runtime_dirs=("$qt/bin" /usr/lib/gcc/$triplet/*-posix "/usr/$triplet/lib")

rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles"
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

# Qt's and mingw's DLLs carry their symbol tables, a third of their size: not needed to run.
find "$folder" -name '*.exe' -o -name '*.dll' | xargs $triplet-strip --strip-unneeded

# Texts for Notepad: CR LF line ends.
sed 's/$/\r/' "$here/LICENSE" >"$folder/LICENSE.txt"
sed 's/$/\r/' "$here/packaging/windows/README.txt" >"$folder/README.txt"
