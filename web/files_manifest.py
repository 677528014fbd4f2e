#!/usr/bin/env python3
"""Writes korvalin.files.json beside the page: the size and SHA-256 of korvalin.wasm, the
two content packs and the levels' pieces of music (musiques/), so the page uses a download only
when it came whole (web/loading.js).

Usage: files_manifest.py SITE_FOLDER

The packs are also described unpacked, for a server that sends it with a gzip encoding of its own
(the browser then hands the page the unpacked bytes).
"""
import gzip
import hashlib
import json
import os
import sys


def describe(data):
    return {'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()}


def main():
    site = sys.argv[1]
    files = {}
    music = os.path.join(site, 'musiques')
    pieces = sorted('musiques/' + n for n in os.listdir(music)) if os.path.isdir(music) else []
    for name in ['korvalin.wasm', 'korvalin.pack', 'korvalin-jeu.pack'] + pieces:
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        files[name] = describe(data)
        if name.endswith('.pack') and data[:2] == b'\x1f\x8b':
            files[name]['unpacked'] = describe(gzip.decompress(data))
    out = os.path.join(site, 'korvalin.files.json')
    with open(out + '.tmp', 'w') as f:
        json.dump(files, f, indent=1)
        f.write('\n')
    os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
