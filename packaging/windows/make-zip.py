#!/usr/bin/env python3
"""Packs a folder into a zip that depends on nothing but the files' contents and names: entries
in sorted order under the folder's name, each with the time given (the commit's) and the same
permissions, no owner, no build path. The zip is written beside and renamed into place, so that
one being read meanwhile stays whole.

make-zip.py <folder> <zip> <epoch>
"""

import os
import pathlib
import sys
import time
import zipfile


def main(folder, target, epoch):
    folder = pathlib.Path(folder)
    target = pathlib.Path(target)
    # A zip holds local time to two seconds, from 1980 on; UTC here, as on every build machine.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    partial = target.with_name(target.name + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        for path in sorted(folder.rglob("*"), key=lambda p: p.relative_to(folder).as_posix()):
            name = (pathlib.PurePosixPath(folder.name) / path.relative_to(folder).as_posix()).as_posix()
            if path.is_dir():
                entry = zipfile.ZipInfo(name + "/", stamp)
                entry.external_attr = (0o40755 << 16) | 0x10  # a folder, for unzip and Explorer
                archive.writestr(entry, b"")
                continue
            entry = zipfile.ZipInfo(name, stamp)
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, path.read_bytes(), compresslevel=9)
    with open(partial, "rb") as written:
        os.fsync(written.fileno())
    os.replace(partial, target)


if __name__ == "__main__":
    main(*sys.argv[1:])
