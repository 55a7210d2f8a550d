#!/usr/bin/env python3
"""Writes Tesselo's program icon at one size as a PNG, for the desktop's icon theme.

The picture is the true-colour image that resources/make_icon.py draws for the
program's .ico, with the same transparency.

Usage: python3 make_png_icon.py SIZE OUTPUT.png   (SIZE: 16 or 32)
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources'))
import make_icon  # noqa: E402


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
    if len(argv) != 3 or argv[1] not in ('16', '32'):
        sys.stderr.write('usage: make_png_icon.py 16|32 OUTPUT.png\n')
        return 2
    with open(argv[2], 'wb') as f:
        f.write(rgba_png(make_icon.draw(int(argv[1]))))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
