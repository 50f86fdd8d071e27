#!/usr/bin/env python3
"""Generates the glyph tables of the palmtop's three text fonts.

Each font draws all of code page 437. Codes 20h-7Eh come from the
Schumacher Clean bitmap fonts (clR8x8, clR8x10 and clR8x12) that Debian's
xfonts-base package installs: one family of 8-pixel-wide glyphs with the
same shapes at three heights, and no more characters than these. The rest,
the graphics of 01h-1Fh and 7Fh and every code from 80h up, comes from the
public-domain misc-fixed fonts of the same package, which cover the whole
code page through its Unicode mapping:

  cell      Clean                                misc-fixed
  8 x 8     clR8x8 as it is                      5x8
  10 x 11   clR8x10, one column and one row in   6x10
  16 x 12   clR8x12, every column doubled        6x10, every column doubled

A misc-fixed glyph stands on the Clean glyphs' baseline, its box-drawing
verticals in the column of the Clean bar (|). So that neighbouring cells
join, the strokes of box drawing and of the integral's halves that reach the
edge of the misc-fixed cell go on to the edge of the cell, the inverse
bullet and circle have ink all around, and a shade repeats its pattern over
the whole cell.

A shade must also continue into the cells around it, so its period across
and down must divide the cell's width and height. The misc-fixed shades
repeat every 2 columns and every 2 or 4 rows: they tile the 8 x 8 and
16 x 12 cells, but no pattern that repeats down in 2 or 4 rows tiles the 11
rows of the 10 x 11 cell (every second cell would start out of phase, a
seam along each row of text). Since 11 is prime, only a pattern whose rows
are all alike repeats both within that cell and across cells, so there the
shades become upright stripes with about the misc-fixed shade's share of
ink, their period a divisor of the cell's width: one column in five, every
second column, four in five.

The generator draws the pound sign (9Ch) in the Clean style, and the full
and half blocks (DBh-DFh) as the cell and its halves. Codes 00h, 20h and
FFh are blank.

Usage: scripts/make_fonts.py [--output DIRECTORY] [FONT_DIRECTORY]
The fonts are read from FONT_DIRECTORY (default /usr/share/fonts/X11/misc);
font_8x8.cpp, font_10x11.cpp and font_16x12.cpp are written to DIRECTORY
(default palmtop/graphics). The build does not need the font package: the
generated files are committed.
"""
import argparse
import gzip
import os
import struct
import sys
import textwrap
import unicodedata
from fractions import Fraction
from typing import NamedTuple

CLEAN_NOTICE = """\
Copyright 1989 Dale Schumacher, dal@syntel.mn.org
               399 Beacon Ave.
               St. Paul, MN  55104-3527

Permission to use, copy, modify, and distribute this software and its
documentation for any purpose and without fee is hereby granted, provided
that the above copyright notice appear in all copies and that both that
copyright notice and this permission notice appear in supporting
documentation, and that the name of Dale Schumacher not be used in
advertising or publicity pertaining to distribution of the software without
specific, written prior permission.  Dale Schumacher makes no
representations about the suitability of this software for any purpose.  It
is provided "as is" without express or implied warranty."""
MISC_FIXED_NOTICE = "Public domain font.  Share and enjoy."

# The pound sign, seven rows tall like the capitals, in columns 1 to 7.
POUND = [
    "....##..",
    "...#..#.",
    "...#....",
    ".#####..",
    "...#....",
    "..#.....",
    ".######.",
]
POUND_CODE = 0x9C
FULL_BLOCK_CODE = 0xDB
LOWER_HALF_CODE = 0xDC
LEFT_HALF_CODE = 0xDD
RIGHT_HALF_CODE = 0xDE
UPPER_HALF_CODE = 0xDF
SHADE_CODES = (0xB0, 0xB1, 0xB2)
# Glyphs that join the glyphs in the cells around them: box drawing and the
# integral's halves; and the inverse bullet and circle, ink all around.
JOINING_CODES = (*range(0xB3, 0xDB), 0xF4, 0xF5)
INVERSE_CODES = (0x08, 0x0A)
BLANK_CODES = (0x00, 0x20, 0xFF)

# What code page 437 shows for the control codes 01h-1Fh and for 7Fh.
CONTROL_GRAPHICS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HOUSE = "⌂"
BOX_VERTICAL = 0x2502


def character_of(code):
    """The Unicode character that code page 437 shows for a code."""
    if 0x01 <= code <= 0x1F:
        return CONTROL_GRAPHICS[code - 1]
    if code == 0x7F:
        return HOUSE
    return bytes([code]).decode("cp437")


class CellFont(NamedTuple):
    file_name: str
    name: str
    width: int
    height: int
    doubled: bool  # every column of the glyphs drawn twice
    clean: str
    clean_left: int  # the Clean glyphs' top left in the cell, in undoubled columns
    clean_top: int
    clean_how: str
    fixed: str


CELL_FONTS = [
    CellFont("font_8x8.cpp", "kFont8x8", 8, 8, False, "clR8x8", 0, 0, "as they are", "5x8"),
    CellFont("font_10x11.cpp", "kFont10x11", 10, 11, False, "clR8x10", 1, 1,
             "one column and one row in from the cell's top left", "6x10"),
    CellFont("font_16x12.cpp", "kFont16x12", 16, 12, True, "clR8x12", 0, 0, "every column doubled", "6x10"),
]


class SourceFont:
    """Glyphs of a PCF font by encoding, each a list of '0'/'1' row strings
    covering the font's cell (widest advance x font ascent + descent)."""

    def __init__(self, width, height, ascent, glyphs):
        self.width = width
        self.height = height
        self.ascent = ascent
        self.glyphs = glyphs


PCF_ACCELERATORS = 0x02
PCF_METRICS = 0x04
PCF_BITMAPS = 0x08
PCF_BDF_ENCODINGS = 0x20
PCF_BDF_ACCELERATORS = 0x100
PCF_BYTE_MSB_FIRST = 0x04
PCF_BIT_MSB_FIRST = 0x08
PCF_COMPRESSED_METRICS = 0x100


def read_pcf(path):
    with gzip.open(path) if path.endswith(".gz") else open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"\x01fcp":
        raise ValueError(path + ": not a PCF font")
    (count,) = struct.unpack_from("<I", data, 4)
    offsets = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from("<4I", data, 8 + 16 * i)
        offsets[kind] = offset

    def table(kind):
        # Each table starts with its format word, always least significant
        # byte first; the rest follows the byte order that word names.
        (fmt,) = struct.unpack_from("<I", data, offsets[kind])
        return fmt, ">" if fmt & PCF_BYTE_MSB_FIRST else "<", offsets[kind] + 4

    fmt, order, pos = table(PCF_METRICS)
    metrics = []  # (left bearing, right bearing, advance, ascent, descent)
    if fmt & PCF_COMPRESSED_METRICS:
        (n,) = struct.unpack_from(order + "H", data, pos)
        for i in range(n):
            metrics.append(tuple(b - 0x80 for b in data[pos + 2 + 5 * i:pos + 7 + 5 * i]))
    else:
        (n,) = struct.unpack_from(order + "I", data, pos)
        for i in range(n):
            metrics.append(struct.unpack_from(order + "5h", data, pos + 4 + 12 * i))

    fmt, order, pos = table(PCF_BITMAPS)
    (n,) = struct.unpack_from(order + "I", data, pos)
    glyph_offsets = struct.unpack_from(order + "%dI" % n, data, pos + 4)
    bitmaps = data[pos + 4 + 4 * n + 16:]
    row_pad = 1 << (fmt & 3)
    scan_unit = 1 << ((fmt >> 4) & 3)
    msb_bits = bool(fmt & PCF_BIT_MSB_FIRST)
    msb_bytes = bool(fmt & PCF_BYTE_MSB_FIRST)

    kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in offsets else PCF_ACCELERATORS
    fmt, order, pos = table(kind)
    ascent, descent = struct.unpack_from(order + "2i", data, pos + 8)

    fmt, order, pos = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _ = struct.unpack_from(order + "5h", data, pos)
    columns = max2 - min2 + 1
    entries = columns * (max1 - min1 + 1)
    indices = struct.unpack_from(order + "%dH" % entries, data, pos + 10)

    width = max(m[2] for m in metrics)
    height = ascent + descent
    glyphs = {}
    for entry, index in enumerate(indices):
        if index == 0xFFFF:
            continue
        code = (entry // columns + min1) * 256 + entry % columns + min2
        left, right, _, glyph_ascent, glyph_descent = metrics[index]
        row_bytes = ((right - left + 7) // 8 + row_pad - 1) // row_pad * row_pad
        start = glyph_offsets[index]
        raw = bytearray(bitmaps[start:start + row_bytes * (glyph_ascent + glyph_descent)])
        if not msb_bits:
            raw = bytearray(int(format(b, "08b")[::-1], 2) for b in raw)
        if msb_bits != msb_bytes:
            for i in range(0, len(raw), scan_unit):
                raw[i:i + scan_unit] = raw[i:i + scan_unit][::-1]
        cell = [["0"] * width for _ in range(height)]
        for r in range(glyph_ascent + glyph_descent):
            y = ascent - glyph_ascent + r
            bits = "".join(format(b, "08b") for b in raw[r * row_bytes:(r + 1) * row_bytes])
            for c in range(right - left):
                x = left + c
                if bits[c] == "1" and 0 <= y < height and 0 <= x < width:
                    cell[y][x] = "1"
        glyphs[code] = ["".join(row) for row in cell]
    return SourceFont(width, height, ascent, glyphs)


def stroke_column(glyph):
    """The one column that a vertical bar's glyph inks."""
    (column,) = {row.index("1") for row in glyph if "1" in row}
    return column


def place(cell, pattern, left, top):
    for r, bits in enumerate(pattern):
        for c, bit in enumerate(bits):
            if bit != "1":
                continue
            if not (0 <= top + r < len(cell) and 0 <= left + c < len(cell[0])):
                raise ValueError("a glyph does not fit its cell")
            cell[top + r][left + c] = 1


def stretch_to_edges(cell, left, top, width, height):
    """Carries the strokes that reach an edge of the box (left, top, width,
    height) on to that edge of the cell."""
    right, bottom = left + width - 1, top + height - 1
    for row in cell[top:bottom + 1]:
        if row[left]:
            row[:left] = [1] * left
        if row[right]:
            row[right + 1:] = [1] * (len(row) - right - 1)
    for x in range(len(cell[0])):
        if cell[top][x]:
            for row in cell[:top]:
                row[x] = 1
        if cell[bottom][x]:
            for row in cell[bottom + 1:]:
                row[x] = 1


def ink_around(cell, left, top, width, height):
    """Inks every pixel of the cell outside the box (left, top, width, height)."""
    for y, row in enumerate(cell):
        for x in range(len(row)):
            if not (left <= x < left + width and top <= y < top + height):
                row[x] = 1


def period(lines):
    """The smallest shift along the lines that maps each of them onto itself."""
    length = len(lines[0])
    return next(p for p in range(1, length + 1)
                if all(line[i] == line[i + p] for line in lines for i in range(length - p)))


def repeat_over(cell, pattern, left, top):
    """Fills the cell with the pattern's period, the pattern itself at (left, top)."""
    across = period(pattern)
    down = period(["".join(column) for column in zip(*pattern)])
    for y, row in enumerate(cell):
        for x in range(len(row)):
            row[x] = int(pattern[(y - top) % down][(x - left) % across] == "1")


def tiles(cell):
    """Whether the cell's rows and columns repeat with periods that divide its size."""
    rows = ["".join(map(str, row)) for row in cell]
    columns = ["".join(column) for column in zip(*rows)]
    return len(columns) % period(rows) == 0 and len(rows) % period(columns) == 0


def stripes_like(cell, pattern):
    """Fills the cell with upright stripes as dark as the pattern: of each run
    of p columns, p a divisor of the width, the first k are inked, k/p as near
    as can be to the pattern's share of ink (the shortest run on a tie)."""
    width = len(cell[0])
    share = Fraction(sum(line.count("1") for line in pattern), sum(len(line) for line in pattern))
    _, run, inked = min((abs(Fraction(k, p) - share), p, k)
                        for p in range(1, width + 1) if width % p == 0 for k in range(p + 1))
    for row in cell:
        row[:] = [int(x % run < inked) for x in range(width)]


def block(code, width, height):
    inside = {
        FULL_BLOCK_CODE: lambda x, y: True,
        LOWER_HALF_CODE: lambda x, y: y >= height // 2,
        LEFT_HALF_CODE: lambda x, y: x < width // 2,
        RIGHT_HALF_CODE: lambda x, y: x >= width // 2,
        UPPER_HALF_CODE: lambda x, y: y < height // 2,
    }[code]
    return [[int(inside(x, y)) for x in range(width)] for y in range(height)]


def row_word(row, doubled):
    """A row of the cell as its word, bit 15 the leftmost column."""
    bits = [bit for bit in row for _ in range(2 if doubled else 1)]
    return sum(0x8000 >> x for x, bit in enumerate(bits) if bit)


def make_cell_font(font, clean, fixed):
    """The 256 glyphs of one cell font, each a list of row words."""
    width = font.width // 2 if font.doubled else font.width
    fixed_top = font.clean_top + clean.ascent - fixed.ascent
    fixed_left = font.clean_left + stroke_column(clean.glyphs[ord("|")]) - stroke_column(fixed.glyphs[BOX_VERTICAL])

    def glyph(code):
        cell = [[0] * width for _ in range(font.height)]
        if code in BLANK_CODES:
            pass
        elif 0x20 < code < 0x7F:
            place(cell, clean.glyphs[code], font.clean_left, font.clean_top)
        elif code == POUND_CODE:
            # The capitals stand on the baseline: the pound sign's last row too.
            pound = [line.replace("#", "1").replace(".", "0") for line in POUND]
            place(cell, pound, font.clean_left, font.clean_top + clean.ascent - len(POUND))
        elif FULL_BLOCK_CODE <= code <= UPPER_HALF_CODE:
            cell = block(code, width, font.height)
        else:
            pattern = fixed.glyphs[ord(character_of(code))]
            place(cell, pattern, fixed_left, fixed_top)
            if code in SHADE_CODES:
                repeat_over(cell, pattern, fixed_left, fixed_top)
                if not tiles(cell):
                    stripes_like(cell, pattern)
            elif code in JOINING_CODES:
                stretch_to_edges(cell, fixed_left, fixed_top, fixed.width, fixed.height)
            elif code in INVERSE_CODES:
                ink_around(cell, fixed_left, fixed_top, fixed.width, fixed.height)
        return [row_word(row, font.doubled) for row in cell]

    return [glyph(code) for code in range(256)]


def describe(code):
    # A backslash at the end of a comment line would continue the comment.
    names = {0x00: "", 0x20: "space", 0x5C: "backslash", 0xFF: "no-break space"}
    if code in names:
        return ("%02Xh %s" % (code, names[code])).rstrip()
    if 0x20 < code < 0x7F:
        return "%02Xh %s" % (code, chr(code))
    return "%02Xh %s" % (code, unicodedata.name(character_of(code)).lower())


def write_table(path, font, glyphs):
    about = ("The %d x %d cell font, all of code page 437. Codes 20h-7Eh are glyphs of the "
             "Schumacher Clean font %s (xfonts-base), %s. The other characters are glyphs "
             "of the misc-fixed font %s (xfonts-base) on the same baseline%s, box drawing "
             "stretched to the cell's edges; the pound sign and the blocks are drawn by "
             "the generator."
             % (font.width, font.height, font.clean, font.clean_how, font.fixed,
                ", every column doubled" if font.doubled else ""))
    lines = ["// Generated by scripts/make_fonts.py; do not edit."]
    lines += ["// " + line for line in textwrap.wrap(about, 77)]
    lines += ["//", "// The Clean font:", "//"]
    lines += [("// " + line).rstrip() for line in CLEAN_NOTICE.splitlines()]
    lines += ["//", "// The misc-fixed font: " + MISC_FIXED_NOTICE]
    lines += [
        '#include "palmtop/graphics/fonts.h"',
        "",
        "namespace palmtop {",
        "",
        "namespace {",
        "",
        "constexpr uint16_t kRows[256 * %d] = {" % font.height,
    ]
    for code, words in enumerate(glyphs):
        if any(words) or code == 0x20:
            lines.append("    " + ", ".join("0x%04X" % w for w in words) + ",  // " + describe(code))
        else:
            lines.append("    " + ", ".join(["0"] * font.height) + ",  // " + describe(code))
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "const Font %s = {%d, %d, kRows};" % (font.name, font.width, font.height),
        "",
        "}  // namespace palmtop",
        "",
    ]
    with open(path, "w") as file:
        file.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description="Generates the palmtop's font tables.")
    parser.add_argument("font_directory", nargs="?", default="/usr/share/fonts/X11/misc")
    parser.add_argument("--output", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         "..", "palmtop", "graphics"))
    arguments = parser.parse_args()

    def source(name):
        path = os.path.join(arguments.font_directory, name + ".pcf.gz")
        if not os.path.exists(path):
            sys.exit("make_fonts.py: no font %s (Debian's xfonts-base installs it)" % path)
        return read_pcf(path)

    for font in CELL_FONTS:
        glyphs = make_cell_font(font, source(font.clean), source(font.fixed))
        write_table(os.path.join(arguments.output, font.file_name), font, glyphs)


if __name__ == "__main__":
    main()
