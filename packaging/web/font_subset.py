#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Build tool: cuts a font down to the characters the program can show.

    font_subset.py [--jis-x-0208] FONT FAMILY OUT.ttf SOURCE...

The characters are those of every string literal in the given sources, and
all printable ASCII (numbers, the decimal separator, Qt's own "OK"). Taken
from the code at each build, so a changed text never shows a missing glyph.
With --jis-x-0208, also every character of JIS X 0208, the set that Japanese
names are written in (for texts from outside the program, such as a folder's
name). The cut font is named FAMILY: the IPA font licence lets a changed font
go out only under a name of its own.
"""
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def jis_x_0208():
    """Every character of JIS X 0208, by its two-byte Shift-JIS codes."""
    chars = set()
    for lead in [*range(0x81, 0xA0), *range(0xE0, 0xF0)]:
        for trail in [*range(0x40, 0x7F), *range(0x80, 0xFD)]:
            try:
                chars.update(bytes([lead, trail]).decode("shift_jis"))
            except UnicodeDecodeError:
                pass
    return chars


def main():
    args = sys.argv[1:]
    with_jis_x_0208 = args[0] == "--jis-x-0208"
    font, family, out, *sources = args[1:] if with_jis_x_0208 else args
    chars = {chr(c) for c in range(0x20, 0x7F)}
    if with_jis_x_0208:
        chars |= jis_x_0208()
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for literal in LITERAL.findall(f.read()):
                chars.update(literal)
    text = "".join(sorted(chars))
    subset.main([font, "--output-file=" + out, "--text=" + text,
                 "--layout-features=*", "--notdef-outline"])

    # The original font's time stays in it: the same texts give the same font.
    cut = TTFont(out, recalcTimestamp=False)
    names = cut["name"]
    # Family, full name, PostScript name; the typographic family too.
    names.names = [n for n in names.names if n.nameID not in (1, 4, 6, 16, 17)]
    names.setName(family, 1, 3, 1, 0x409)
    names.setName(family, 4, 3, 1, 0x409)
    names.setName(family.replace(" ", ""), 6, 3, 1, 0x409)
    cut.save(out)


if __name__ == "__main__":
    main()
