#!/usr/bin/env bash
# Fills <folder> with the fuzz target's seeds: the checked-in small files, the files the program
# really meets (the shipped language.ini, a language file with added sections), and large ones
# made from them, up to just under the 8 MiB a profile may have.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
cp "$here"/fuzz/corpus/* "$here/resources/language.ini" "$here"/tests/languages/*.ini "$out/"
# Many languages: the shipped sections again under new names, about 500 KB.
for i in $(seq 250); do
    sed "s/^\[\(.*\)\]/[\1 $i]/" "$here/resources/language.ini"
done >"$out/language-many-sections.ini"
# One value of 1 MiB, as a damaged or hostile file may hold.
{
    printf '[Font]\r\nName='
    head -c 1048576 /dev/zero | tr '\0' 'a'
    printf '\r\nSize=16\r\n'
} >"$out/config-long-value.ini"
# Just under the limit (4 bytes short of 8 MiB): a file of the largest size that is still read,
# which a write that adds a line would take past it.
{
    cat "$here/fuzz/corpus/config-first-run.ini"
    for _ in $(seq 4900); do cat "$here/resources/language.ini"; done
} >"$out/near-the-limit.ini"
truncate -s 8388604 "$out/near-the-limit.ini"
