#!/usr/bin/python3
"""Writes the test fonts beside this script: DejaVu Sans cut down to the digits' characters
(space, 0-9, colon), each with one rule that makes a pair of them shape otherwise than its two
characters alone, for the digits label's test that the label then draws them as a QLabel does.
Run by hand (Debian's python3-fonttools) when a font is to change; the fonts are kept in the
repository. Each keeps DejaVu's copyright and licence, and has a name of its own, as that
licence asks of a changed font."""

import pathlib

from fontTools import subset
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
HERE = pathlib.Path(__file__).resolve().parent

# Family name: (file, feature code). The pairs are the probe's edge cases: the colon and the space
# are its last and first characters (their pair closes its cycle), two ones a doubled character,
# and a one before a two joined into one glyph. None is in " 00:00:00 ", the text the label is
# sized for.
FONTS = {
    "Digits Kern Colon Space": ("kern-colon-space.ttf",
                                "feature kern { pos colon space -600; } kern;"),
    "Digits Kern One One": ("kern-one-one.ttf", "feature kern { pos one one -500; } kern;"),
    "Digits Ligature One Two": ("liga-one-two.ttf", "feature liga { sub one two by eight; } liga;"),
}


def main():
    for family, (file_name, features) in FONTS.items():
        font = TTFont(SOURCE)
        options = subset.Options()
        options.layout_features = []
        options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # with its copyright and licence
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=" 0123456789:")
        subsetter.subset(font)
        for table in ("GPOS", "GSUB", "GDEF", "kern"):
            if table in font:
                del font[table]
        addOpenTypeFeaturesFromString(font, features)
        names = font["name"]
        postscript = family.replace(" ", "")
        for record in names.names:
            if record.nameID in (1, 4):
                record.string = family
            elif record.nameID == 3:
                record.string = f"{postscript}-test"
            elif record.nameID == 6:
                record.string = postscript
        font.save(HERE / file_name)


if __name__ == "__main__":
    main()
