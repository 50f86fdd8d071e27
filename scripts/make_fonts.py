#!/usr/bin/env python3
"""Generates the glyph tables of the palmtop's three text fonts.

The glyphs come from the Schumacher Clean bitmap fonts (clR8x8, clR8x10 and
clR8x12) that Debian's xfonts-base package installs; they are one family of
8-pixel-wide glyphs with the same shapes at three heights:

  8 x 8 cell   clR8x8 as it is
  10 x 11 cell clR8x10, one column and one row in from the top left
  16 x 12 cell clR8x12, every column doubled

Only the printable ASCII range 20h-7Eh is taken from the fonts (they have
no more). The generator draws the pound sign (9Ch), which they lack, in their
style, and the full block (DBh) as the whole cell. Every other code stays blank.

Usage: scripts/make_fonts.py [FONT_DIRECTORY]
(default /usr/share/fonts/X11/misc). Writes palmtop/graphics/font_*.cpp.
The build does not need the font package: the generated files are committed.
"""
import gzip
import os
import struct
import sys

NOTICE = """\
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


def make_cell_font(source, cell_width, cell_height, column, row, doubled):
    """The 256 glyphs of one cell font, each a list of cell_height row words
    (bit 15 the leftmost column)."""

    def place(pattern_rows, top):
        words = [0] * cell_height
        for r, bits in enumerate(pattern_rows):
            y = top + r
            for c, bit in enumerate(bits):
                if bit != "1":
                    continue
                for x in ((column + 2 * c, column + 2 * c + 1) if doubled else (column + c,)):
                    if 0 <= y < cell_height and 0 <= x < cell_width:
                        words[y] |= 0x8000 >> x
        return words

    glyphs = [[0] * cell_height for _ in range(256)]
    for code in range(0x20, 0x7F):
        glyphs[code] = place(source.glyphs[code], row)
    # The capitals stand on the baseline: the pound sign's last row too.
    pound = [line.replace("#", "1") for line in POUND]
    glyphs[POUND_CODE] = place(pound, row + source.ascent - len(POUND))
    glyphs[FULL_BLOCK_CODE] = [(0xFFFF << (16 - cell_width)) & 0xFFFF] * cell_height
    return glyphs


def describe(code):
    # A backslash at the end of a comment line would continue the comment.
    names = {0x20: "space", 0x5C: "backslash", POUND_CODE: "pound sign", FULL_BLOCK_CODE: "full block"}
    if 0x20 < code < 0x7F and code not in names:
        return "%02Xh %s" % (code, chr(code))
    return "%02Xh %s" % (code, names[code]) if code in names else "%02Xh" % code


def write_table(path, name, source_name, cell_width, cell_height, how, glyphs):
    lines = [
        "// Generated by scripts/make_fonts.py; do not edit.",
        "// The %d x %d cell font: glyphs of the Schumacher Clean font %s" % (cell_width, cell_height, source_name),
        "// (xfonts-base), %s." % how,
        "// The pound sign and the full block are drawn by the generator.",
        "//",
    ]
    lines += [("// " + line).rstrip() for line in NOTICE.splitlines()]
    lines += [
        '#include "palmtop/graphics/fonts.h"',
        "",
        "namespace palmtop {",
        "",
        "namespace {",
        "",
        "constexpr uint16_t kRows[256 * %d] = {" % cell_height,
    ]
    for code, words in enumerate(glyphs):
        if any(words) or code == 0x20:
            lines.append("    " + ", ".join("0x%04X" % w for w in words) + ",  // " + describe(code))
        else:
            lines.append("    " + ", ".join(["0"] * cell_height) + ",  // " + describe(code))
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "const Font %s = {%d, %d, kRows};" % (name, cell_width, cell_height),
        "",
        "}  // namespace palmtop",
        "",
    ]
    with open(path, "w") as file:
        file.write("\n".join(lines))


def main():
    font_directory = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/X11/misc"
    out_directory = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "palmtop", "graphics")
    fonts = [
        ("font_8x8.cpp", "kFont8x8", "clR8x8", 8, 8, 0, 0, False, "as they are"),
        ("font_10x11.cpp", "kFont10x11", "clR8x10", 10, 11, 1, 1, False,
         "one column and one row in from the cell's top left"),
        ("font_16x12.cpp", "kFont16x12", "clR8x12", 16, 12, 0, 0, True, "every column doubled"),
    ]
    for file_name, name, source_name, width, height, column, row, doubled, how in fonts:
        source = read_pcf(os.path.join(font_directory, source_name + ".pcf.gz"))
        glyphs = make_cell_font(source, width, height, column, row, doubled)
        write_table(os.path.join(out_directory, file_name), name, source_name, width, height, how, glyphs)


if __name__ == "__main__":
    main()
