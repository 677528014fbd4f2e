#!/usr/bin/python3
"""Checks that every picture of the browser's packs gives the game the very 16-bit pixels its
desktop original gives (pixels_565.c reads both the way the page's program does).

Usage: same_pictures.py CONTENT_FOLDER SITE_FOLDER PIXELS_565_PROGRAM
"""
import gzip
import os
import struct
import subprocess
import sys
import tempfile


def main():
    content, site, program = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        pairs = []
        for pack in ('korvalin.pack', 'korvalin-jeu.pack'):
            with open(os.path.join(site, pack), 'rb') as f:
                data = gzip.decompress(f.read())
            at = 0
            while at < len(data):
                (length,) = struct.unpack_from('<I', data, at)
                path = data[at + 4:at + 4 + length].decode()
                (size,) = struct.unpack_from('<I', data, at + 4 + length)
                at += 8 + length
                if path.lower().endswith('.bmp') and path.startswith('/korvalin/'):
                    copy = os.path.join(folder, str(len(pairs)) + '.bmp')
                    with open(copy, 'wb') as out:
                        out.write(data[at:at + size])
                    pairs.append((os.path.join(content, path[len('/korvalin/'):]), copy))
                at += size
        read = lambda files: subprocess.run([program, *files], check=True, capture_output=True,
                                            text=True).stdout.splitlines()
        desktop, browser = read([a for a, _ in pairs]), read([b for _, b in pairs])
        differ = [a for (a, _), x, y in zip(pairs, desktop, browser) if x != y or 'unreadable' in x]
        for name in differ:
            print('FAIL  not the same pixels in the browser: ' + name)
        print(f'{len(pairs) - len(differ)} passed, {len(differ)} failed')
        sys.exit(1 if differ or not pairs else 0)


if __name__ == '__main__':
    main()
