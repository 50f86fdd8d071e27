#!/usr/bin/env python3
"""Checks a screenshot of the desktop window against the palmtop's screen.

usage: compare_window.py IMAGE EXPECTED.pbm [SCALE | fit]

IMAGE is a PPM (P6) or an XWD dump of the window. The palmtop's screen must
fill it at the largest whole scale that fits, centred (SCALE, when given,
must be that scale and the window exactly that size; "fit": the largest
scale in eighths that fits), each palmtop pixel a sharp block of one colour,
in two colours: dark ink on a light gray-green. At a scale in eighths each
host pixel shows the palmtop pixel nearest it, so that the blocks are the
scale rounded down or up, never more apart.
Prints what differs and exits 1 when the window does not show EXPECTED.
"""
import struct
import sys


def read_netpbm_header(data, count):
    """The first `count` header tokens and the offset of the raster."""
    tokens, at = [], 0
    while len(tokens) < count:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        tokens.append(data[at:end])
        at = end
    return tokens, at + 1


def read_pbm(path):
    data = open(path, "rb").read()
    (magic, width, height), at = read_netpbm_header(data, 3)
    if magic != b"P4":
        sys.exit(f"{path}: not a binary PBM")
    width, height = int(width), int(height)
    stride = (width + 7) // 8
    ink = [[bool(data[at + y * stride + x // 8] >> (7 - x % 8) & 1) for x in range(width)] for y in range(height)]
    return width, height, ink


class Image:
    """Rows of raw pixel bytes, `size` bytes a pixel, and how to read a colour."""

    def __init__(self, width, height, size, rows, colour):
        self.width, self.height, self.size, self.rows, self.colour = width, height, size, rows, colour


def read_ppm(data):
    (magic, width, height, maximum), at = read_netpbm_header(data, 4)
    if magic != b"P6" or maximum != b"255":
        sys.exit("not an 8-bit PPM")
    width, height = int(width), int(height)
    rows = [data[at + y * width * 3:at + (y + 1) * width * 3] for y in range(height)]
    return Image(width, height, 3, rows, tuple)


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height, _, byte_order = fields[:8]
    bits_per_pixel, bytes_per_line, _, red_mask, green_mask, blue_mask = fields[11:17]
    colour_count = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit(f"XWD of format {pixmap_format} with {bits_per_pixel} bits a pixel is not handled")
    size = bits_per_pixel // 8
    start = header_size + colour_count * 12
    rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + width * size] for y in range(height)]
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return ((value & mask) >> shift) * 255 // (mask >> shift)

    def colour(pixel):
        value = int.from_bytes(pixel, order)
        return tuple(channel(value, mask) for mask in (red_mask, green_mask, blue_mask))

    return Image(width, height, size, rows, colour)


def read_image(path):
    data = open(path, "rb").read()
    return read_ppm(data) if data[:2] == b"P6" else read_xwd(data)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    image = read_image(sys.argv[1])
    width, height, expected = read_pbm(sys.argv[2])
    wanted = sys.argv[3] if len(sys.argv) == 4 else None
    eighths = min(8 * image.width // width, 8 * image.height // height)
    if wanted != "fit":
        eighths -= eighths % 8
    eighths = max(8, eighths)
    if wanted not in (None, "fit") and (image.width, image.height) != (width * int(wanted), height * int(wanted)):
        print(f"the window is {image.width} x {image.height}, not {width} x {height} at scale {wanted}")
        return 1
    left = (image.width - width * eighths // 8) // 2
    top = (image.height - height * eighths // 8) // 2
    # Where palmtop column x (row y) starts: the first host pixel whose nearest palmtop pixel it is.
    columns = [left + (x * eighths + 7) // 8 for x in range(width + 1)]
    rows = [top + (y * eighths + 7) // 8 for y in range(height + 1)]
    size = image.size

    shown = []  # the raw pixel of each palmtop pixel
    for y in range(height):
        first = image.rows[rows[y]]
        span = slice(left * size, columns[width] * size)
        for k in range(rows[y] + 1, rows[y + 1]):
            if image.rows[k][span] != first[span]:
                print(f"palmtop row {y} is not drawn alike on its {rows[y + 1] - rows[y]} window rows")
                return 1
        row = []
        for x in range(width):
            block = first[columns[x] * size:columns[x + 1] * size]
            pixel = block[:size]
            if block != pixel * (columns[x + 1] - columns[x]):
                print(f"palmtop pixel ({x}, {y}) is not one sharp colour")
                return 1
            row.append(pixel)
        shown.append(row)

    colours = {pixel: image.colour(pixel) for pixel in set(p for row in shown for p in row)}
    if len(colours) > 2:
        print(f"the screen shows {len(colours)} colours, not two: {sorted(colours.values())[:5]}")
        return 1
    light = {pixel for pixel, (r, g, b) in colours.items() if r + g + b > 3 * 128}
    for pixel, (r, g, b) in colours.items():
        if pixel in light and not (g >= r and g >= b):
            print(f"the light colour {(r, g, b)} is not a gray-green")
            return 1
        if pixel not in light and r + g + b > 3 * 80:
            print(f"the dark colour {(r, g, b)} is not dark")
            return 1

    wrong = [(x, y) for y in range(height) for x in range(width) if (shown[y][x] not in light) != expected[y][x]]
    if wrong:
        xs, ys = [x for x, _ in wrong], [y for _, y in wrong]
        print(f"{len(wrong)} pixels differ, within ({min(xs)},{min(ys)})-({max(xs)},{max(ys)})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
