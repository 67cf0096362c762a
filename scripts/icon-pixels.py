#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes each size of the program's picture that the program shows itself as raw pixels:
rows of R, G, B, A bytes, not premultiplied, as the PNG holds them. The program reads these with
no image decoder; the PNGs stay the source (the desktop's icon theme installs them). Run it after
a PNG changes; test_programicon fails while a file here differs from its PNG."""
import pathlib

from PIL import Image

SIZES = (16, 22, 24, 32, 48, 64)  # the sizes app/ProgramIcon.cpp draws
icons = pathlib.Path(__file__).resolve().parent.parent / "resources" / "icons"
for size in SIZES:
    with Image.open(icons / f"hicolor/{size}x{size}/apps/org.tarnovel.CountdownTimer.png") as png:
        picture = png.convert("RGBA")
    if picture.size != (size, size):
        raise SystemExit(f"the {size} px PNG is {picture.size[0]}x{picture.size[1]}")
    (icons / f"pixels/{size}.rgba").write_bytes(picture.tobytes())
