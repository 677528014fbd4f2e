#!/usr/bin/env python3
"""Packs a Korvalin program folder and the fonts into one gzip'd file for the web page.

Usage: pack.py PROGRAM_FOLDER OUTPUT FONT...

Records of [path length (u32 LE), path (UTF-8), size (u32 LE), bytes]: the content under
/korvalin, the fonts under /fonts. Only files the game reads are taken (not the binaries).
"""
import gzip
import os
import struct
import sys


def main():
    folder, output, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    entries = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(root, name)
            if os.access(full, os.X_OK):
                continue  # the desktop's programs
            rel = os.path.relpath(full, folder).replace(os.sep, '/')
            entries.append(('/korvalin/' + rel, full))
    for font in fonts:
        entries.append(('/fonts/' + os.path.basename(font), font))
    tmp = output + '.tmp'
    with open(tmp, 'wb') as raw, gzip.GzipFile(fileobj=raw, mode='wb', compresslevel=9,
                                                mtime=0) as out:
        for path, full in entries:
            with open(full, 'rb') as f:
                data = f.read()
            name = path.encode('utf-8')
            out.write(struct.pack('<I', len(name)) + name + struct.pack('<I', len(data)))
            out.write(data)
    os.replace(tmp, output)


if __name__ == '__main__':
    main()
