#!/usr/bin/env python3
"""Draws Tesselo's program icon and writes it as a Windows .ico file.

The picture is a page of text cut along dashed lines into slices that have slid
apart a little. It is drawn from plain shapes for each size, so 16 and 32 pixels
both stay sharp. The file holds four images, in this order:
16x16 at 4 bpp, 16x16 at 24 bpp, 32x32 at 4 bpp, 32x32 at 24 bpp.

Usage: python3 make_icon.py OUTPUT.ico [PREVIEW.png]
The optional PNG shows every image enlarged, side by side, on a checkerboard.
"""
import struct
import sys
import zlib

# The standard Windows 16-colour palette, as (red, green, blue).
PALETTE16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# Each ink: its true colour, and its entry in the 16-colour palette.
INKS = {
    'outline': ((0x28, 0x32, 0x4A), 0),   # black
    'paper':   ((0xFF, 0xFF, 0xFF), 15),  # white
    'fold':    ((0xC8, 0xD0, 0xDC), 7),   # silver
    'text':    ((0x6E, 0x8C, 0xB4), 8),   # grey
    'cut':     ((0xE0, 0x1E, 0x1E), 9),   # red
}

# How each size is laid out: the page's width and height, the size of its folded
# corner, the page rows where it is cut, the gap between slices, how far each slice
# is shifted sideways, where the page starts, and the rows that carry text.
LAYOUTS = {
    16: dict(page=(11, 14), fold=4, cuts=[7], gap=1, shift=[0, 3],
             origin=(1, 1), text=[2, 4, 9, 11]),
    32: dict(page=(21, 27), fold=7, cuts=[9, 18], gap=2, shift=[0, 4, 2],
             origin=(3, 1), text=[2, 4, 6, 11, 13, 15, 20, 22, 24]),
}


def page_ink(x, y, w, h, fold):
    """Ink of pixel (x, y) of the whole, uncut page, or None outside it."""
    if not (0 <= x < w and 0 <= y < h):
        return None
    cx = x - (w - fold)          # across the folded corner, 0 at its left edge
    if cx >= 0 and y < fold:
        if cx > y:
            return None          # the corner that is folded away
        if cx == y or cx == 0 or y == fold - 1:
            return 'outline'
        return 'fold'
    if x == 0 or y == 0 or x == w - 1 or y == h - 1:
        return 'outline'
    return 'paper'


def text_ink(x, y, w, layout):
    """Whether (x, y) is on a line of text; lines come in threes of falling length."""
    rows = layout['text']
    if y not in rows or x < 2:
        return False
    right = w - 3 - (rows.index(y) % 3) * (w // 7)
    if y < layout['fold']:
        right = min(right, w - layout['fold'] - 2)   # keep clear of the fold
    return x <= right


def draw(size):
    """The picture at one size, as rows of ink names (None is transparent)."""
    lay = LAYOUTS[size]
    w, h = lay['page']
    ox, oy = lay['origin']
    bounds = [0] + lay['cuts'] + [h]
    image = [[None] * size for _ in range(size)]
    for piece, (top, bottom) in enumerate(zip(bounds, bounds[1:])):
        dx = ox + lay['shift'][piece]
        dy = oy + piece * lay['gap']
        for y in range(top, bottom):
            for x in range(w):
                ink = page_ink(x, y, w, h, lay['fold'])
                if ink is None:
                    continue
                cut_edge = (y == top and piece > 0) or (y == bottom - 1 and bottom < h)
                if cut_edge and 0 < x < w - 1:
                    # The cut itself: a dashed line along the sliced edge.
                    ink = 'cut' if (x + piece) % 2 == 0 else 'paper'
                elif ink == 'paper' and text_ink(x, y, w, lay):
                    ink = 'text'
                image[y + dy][x + dx] = ink
    return image


def row_bytes(bits_per_row):
    """Bytes in a bitmap row, padded to a multiple of four."""
    return (bits_per_row + 31) // 32 * 4


def icon_image(picture, bpp):
    """One classic icon image: header, palette, colour bitmap, then the AND mask."""
    size = len(picture)
    xor = bytearray()
    mask = bytearray()
    for row in reversed(picture):           # bitmaps are stored bottom row first
        line = bytearray()
        if bpp == 4:
            idx = [INKS[i][1] if i else 0 for i in row]
            for a, b in zip(idx[0::2], idx[1::2]):
                line.append(a << 4 | b)
        else:
            for i in row:
                r, g, b = INKS[i][0] if i else (0, 0, 0)
                line += bytes((b, g, r))
        line += bytes(row_bytes(size * bpp) - len(line))
        xor += line
        bits = bytearray(row_bytes(size))  # a set bit lets the background through
        for x, ink in enumerate(row):
            if ink is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    # BITMAPINFOHEADER; the height counts the colour bitmap and the mask together.
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    palette = b''
    if bpp == 4:
        palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    return header + palette + bytes(xor) + bytes(mask)


def ico_file(images):
    """An .ico file from (size, bpp, image bytes) triples."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bpp, data in images:
        colours = 16 if bpp == 4 else 0
        out += struct.pack('<BBBBHHII', size, size, colours, 0, 1, bpp,
                           len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, _, data in images)


def png_preview(pictures, scale=8):
    """A PNG of the pictures enlarged side by side; transparency as a checkerboard."""
    pad = 8
    width = sum(len(p) * scale + pad for p, _ in pictures) + pad
    height = max(len(p) for p, _ in pictures) * scale + 2 * pad
    rows = []
    for y in range(height):
        line = bytearray([0])
        for x in range(width):
            line += bytes((0xE8, 0xE8, 0xE8) if (x // 8 + y // 8) % 2 else (0xFF,) * 3)
        rows.append(line)
    left = pad
    for picture, palette in pictures:
        for y, row in enumerate(picture):
            for x, ink in enumerate(row):
                if ink is None:
                    continue
                rgb = PALETTE16[INKS[ink][1]] if palette else INKS[ink][0]
                for sy in range(scale):
                    line = rows[pad + y * scale + sy]
                    start = 1 + 3 * (left + x * scale)
                    line[start:start + 3 * scale] = bytes(rgb) * scale
        left += len(picture) * scale + pad

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data)))

    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(b''.join(rows)))
            + chunk(b'IEND', b''))


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write('usage: make_icon.py OUTPUT.ico [PREVIEW.png]\n')
        return 2
    pictures = {size: draw(size) for size in (16, 32)}
    order = [(16, 4), (16, 24), (32, 4), (32, 24)]
    images = [(size, bpp, icon_image(pictures[size], bpp)) for size, bpp in order]
    with open(argv[1], 'wb') as f:
        f.write(ico_file(images))
    if len(argv) == 3:
        with open(argv[2], 'wb') as f:
            f.write(png_preview([(pictures[s], bpp == 4) for s, bpp in order]))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
