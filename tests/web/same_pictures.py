#!/usr/bin/python3
"""Checks that every picture of the browser's files gives the game the very 16-bit pixels its
desktop original gives (pixels_565.c reads both the way the page's program does). The browser's
are the page's own files once both packs are in, as browser_test.mjs wrote them out: the
pictures sent as WebP decoded by the browser itself.

Usage: same_pictures.py CONTENT_FOLDER BROWSER_PICTURES_FOLDER PIXELS_565_PROGRAM
"""
import os
import subprocess
import sys


def main():
    content, pictures, program = sys.argv[1:4]
    pairs = []
    for root, dirs, files in os.walk(content):
        # The desktop's icons, and the menu's pictures, which only the page shows (as WebP).
        dirs[:] = sorted(d for d in dirs if d not in ('icons', 'menu'))
        for name in sorted(files):
            # temp.bmp: painted by the game when a plain-colour level is played from the folder.
            if name.lower().endswith('.bmp') and name.lower() != 'temp.bmp':
                original = os.path.join(root, name)
                pairs.append((original, os.path.join(pictures, os.path.relpath(original, content))))
    missing = [a for a, b in pairs if not os.path.isfile(b)]
    for name in missing:
        print('FAIL  not in the browser\'s files: ' + name)
    pairs = [(a, b) for a, b in pairs if os.path.isfile(b)]
    read = lambda files: subprocess.run([program, *files], check=True, capture_output=True,
                                        text=True).stdout.splitlines()
    desktop, browser = read([a for a, _ in pairs]), read([b for _, b in pairs])
    differ = [a for (a, _), x, y in zip(pairs, desktop, browser) if x != y or 'unreadable' in x]
    for name in differ:
        print('FAIL  not the same pixels in the browser: ' + name)
    print(f'{len(pairs) - len(differ)} passed, {len(differ) + len(missing)} failed')
    sys.exit(1 if differ or missing or not pairs else 0)


if __name__ == '__main__':
    main()
