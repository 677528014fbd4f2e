#!/usr/bin/python3
"""Packs a Korvalin program folder and the fonts into two gzip'd files for the web page: a small
first one with what the menu needs (korvalin.pack), then the rest (korvalin-jeu.pack), which
the page fetches while the player is on the menu. The music stays out of both: each piece is
a file of its own (musiques/NAME beside the packs), fetched when the game first plays it, so
that neither the menu nor a game is held back by music not yet heard (the menu's sounds only
after a click anyway) or by the pieces of levels it may never reach.

Usage: pack.py [--music-masters FOLDER] PROGRAM_FOLDER SITE_FOLDER FONT...

Records of [path length (u32 LE), path (UTF-8), size (u32 LE), bytes]: the content under
/korvalin, the fonts under /fonts. Only the folders of the game's content are taken: not the
programs, the desktop's icons, nor a name, a table or replays a game played from the folder left.

Lighter than the desktop's files, with nothing one can see or hear lost (web_media.py): the
pictures in the 16-bit colours the game draws with (most as lossless WebP, which the page's
Worker writes back as those BMPs), the menu's music and the sounds in Ogg Opus, under
their own names (the browser reads a sound by its bytes, not its name).
"""
import argparse
import gzip
import os
import struct
import sys

import web_media

CONTENT_FOLDERS = ('Textures', 'brique', 'fonds', 'fontes', 'locale', 'menu', 'musiques', 'niveaux',
                   'sons', 'sprites')
# What the menu needs before "Jouer": its pictures, the levels' list, and the catalogues (the
# program picks its language as it starts).
FIRST = ('menu/', 'niveaux/', 'locale/')
# Painted by the game itself when a level of a plain colour is played from the folder (the
# editor's test-play does): not content.
PAINTED = 'fonds/temp.bmp'
# Compressed already, so each is sent as it is.
ON_ITS_OWN = 'musiques/'


def write_pack(output, entries):
    tmp = output + '.tmp'
    with open(tmp, 'wb') as raw, gzip.GzipFile(fileobj=raw, mode='wb', compresslevel=9,
                                                mtime=0) as out:
        for path, data in entries:
            name = path.encode('utf-8')
            out.write(struct.pack('<I', len(name)) + name + struct.pack('<I', len(data)))
            out.write(data)
    os.replace(tmp, output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--music-masters', default='')
    parser.add_argument('folder')
    parser.add_argument('site')
    parser.add_argument('fonts', nargs='*')
    args = parser.parse_args()
    first, rest, own = [], [], {}
    for top in CONTENT_FOLDERS:
        if not os.path.isdir(os.path.join(args.folder, top)):
            sys.exit(f'pack.py: {args.folder} has no {top} folder: not a Korvalin program folder')
        for root, dirs, files in os.walk(os.path.join(args.folder, top)):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(root, name)
                rel = os.path.relpath(full, args.folder).replace(os.sep, '/')
                if rel.lower() == PAINTED:
                    continue
                data = web_media.for_the_web(rel, full, args.music_masters)
                if rel.startswith(FIRST):
                    first.append(('/korvalin/' + rel, data))
                elif rel.startswith(ON_ITS_OWN) and '/' not in rel[len(ON_ITS_OWN):]:
                    own[rel] = data
                else:
                    rest.append(('/korvalin/' + rel, data))
    for font in args.fonts:
        rest.append(('/fonts/' + os.path.basename(font), web_media.font(font)))
    write_pack(os.path.join(args.site, 'korvalin.pack'), first)
    write_pack(os.path.join(args.site, 'korvalin-jeu.pack'), rest)
    write_own_files(args.site, own)


def write_own_files(site, own):
    folder = os.path.join(site, ON_ITS_OWN)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):  # a piece an older build left
        if ON_ITS_OWN + name not in own:
            os.remove(os.path.join(folder, name))
    for rel, data in own.items():
        out = os.path.join(site, rel)
        with open(out + '.tmp', 'wb') as f:
            f.write(data)
        os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
