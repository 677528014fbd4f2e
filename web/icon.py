#!/usr/bin/env python3
"""Makes the page's icon: the game's own menu/icone.bmp as a PNG, which every browser shows.

Usage: icon.py ICONE_BMP OUTPUT_PNG

Reads uncompressed 24- and 32-bit BMPs (the game's pictures are such); anything else is refused
with one line naming the file.
"""
import struct
import sys
import zlib


def read_bmp(path):
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b'BM':
        raise ValueError('not a BMP picture')
    offset, = struct.unpack_from('<I', data, 10)
    width, height, planes, bits, compression = struct.unpack_from('<iiHHI', data, 18)
    if bits not in (24, 32) or compression not in (0, 3) or planes != 1:
        raise ValueError(f'{bits}-bit BMP (compression {compression}): 24 or 32 bits expected')
    if not 0 < width <= 1024 or height == 0 or abs(height) > 1024:
        raise ValueError(f'unlikely size {width} x {height}')
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = abs(height)
    if offset + stride * rows > len(data):
        raise ValueError('cut short')
    # Bottom-up unless the height is negative; pixels are blue, green, red.
    out = []
    for y in range(rows):
        src = offset + stride * (rows - 1 - y if height > 0 else y)
        row = bytearray()
        for x in range(width):
            b, g, r = data[src + x * step:src + x * step + 3]
            row += bytes((r, g, b))
        out.append(bytes(row))
    return width, rows, out


def png(width, height, rows):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))

    raw = b''.join(b'\0' + row for row in rows)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: icon.py ICONE_BMP OUTPUT_PNG')
    source, output = sys.argv[1:]
    try:
        picture = png(*read_bmp(source))
    except (OSError, ValueError) as e:
        sys.exit(f'icon.py: {source}: {e}')
    with open(output, 'wb') as f:
        f.write(picture)


if __name__ == '__main__':
    main()
