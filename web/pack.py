#!/usr/bin/env python3
"""Packs a Korvalin program folder and the fonts into one gzip'd file for the web page.

Usage: pack.py PROGRAM_FOLDER OUTPUT FONT...

Records of [path length (u32 LE), path (UTF-8), size (u32 LE), bytes]: the content under
/korvalin, the fonts under /fonts. Only the folders of the game's content are taken: not the
programs, the desktop's icons, nor a name, a table or replays a game played from the folder left.
"""
import gzip
import os
import struct
import sys

CONTENT_FOLDERS = ('Textures', 'brique', 'fonds', 'fontes', 'locale', 'menu', 'musiques', 'niveaux', 'sons',
                   'sprites')


def main():
    folder, output, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    entries = []
    for top in CONTENT_FOLDERS:
        if not os.path.isdir(os.path.join(folder, top)):
            sys.exit(f'pack.py: {folder} has no {top} folder: not a Korvalin program folder')
        for root, dirs, files in os.walk(os.path.join(folder, top)):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(root, name)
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
