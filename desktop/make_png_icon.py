#!/usr/bin/env python3
"""Writes one of Tesselo's icons at 16 or 32 pixels as a PNG, for the desktop's icon theme.

  tesselo  the program icon: the true-colour image that resources/make_icon.py draws for
           the program's .ico, with the same transparency;
  piece    the icon of a piece file: one slice of that page, cut along dashed lines above
           and below, in the same inks.

Both are drawn pixel by pixel, so that they stay sharp at these small sizes; the larger
sizes are drawn from the SVG pictures in icons/.

Usage: python3 make_png_icon.py tesselo|piece 16|32 OUTPUT.png
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources'))
import make_icon  # noqa: E402

# The piece at each size: the strip's top left corner, its width and height, and the rows of
# the strip that carry text, each line shorter than the one above.
PIECE_LAYOUTS = {
    16: dict(origin=(1, 4), size=(14, 8), text=[2, 5]),
    32: dict(origin=(3, 8), size=(26, 16), text=[4, 7, 10, 13]),
}


def draw_piece(size):
    """The piece at one size, as rows of ink names (None is transparent)."""
    lay = PIECE_LAYOUTS[size]
    (ox, oy), (w, h) = lay['origin'], lay['size']
    image = [[None] * size for _ in range(size)]
    for y in range(h):
        for x in range(w):
            if y in (0, h - 1) and 0 < x < w - 1:
                ink = 'cut' if x % 2 == 0 else 'paper'   # the dashed cut
            elif x in (0, w - 1):
                ink = 'outline'
            elif y in lay['text'] and 2 < x < w - 3 - lay['text'].index(y) * (w // 7):
                ink = 'text'
            else:
                ink = 'paper'
            image[oy + y][ox + x] = ink
    return image


def rgba_png(picture):
    """A PNG of the picture in true colour with an alpha channel."""
    size = len(picture)
    rows = bytearray()
    for row in picture:
        rows.append(0)  # no filter
        for ink in row:
            rows += bytes(make_icon.INKS[ink][0]) + b'\xff' if ink else bytes(4)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data)))

    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(rows)))
            + chunk(b'IEND', b''))


def main(argv):
    drawings = {'tesselo': make_icon.draw, 'piece': draw_piece}
    if len(argv) != 4 or argv[1] not in drawings or argv[2] not in ('16', '32'):
        sys.stderr.write('usage: make_png_icon.py tesselo|piece 16|32 OUTPUT.png\n')
        return 2
    with open(argv[3], 'wb') as f:
        f.write(rgba_png(drawings[argv[1]](int(argv[2]))))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
