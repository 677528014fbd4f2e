"""The browser's copy of one content file, lighter with nothing seen or heard lost.

- Pictures (24-bit BMP) become 16-bit 5-6-5 BMPs: the game draws in those colours, and reading
  either file gives the same 16-bit pixels (stb_image widens 5 and 6 bits by repeating their
  top bits, which the game's own cut to 16 bits takes away again). Sent as lossless WebP where
  that is smaller than the BMP gzip'd: the page's Worker (fetch_worker.js) has the browser
  decode it and writes the very same 16-bit BMP again, byte for byte. The menu's pictures,
  shown by the page itself in full colour, become lossless WebP under their own names.
- The menu's music becomes Ogg Opus encoded from its WAV master (--music-masters), at a
  bitrate whose log-spectral distance to the master is below the desktop's MP3's
  (web/audio_quality.py, figures in docs/performance.md). The levels' Vorbis stays: Opus
  matches it only at bitrates that save nothing. Without masters the MP3 stays too.
- Sounds (WAV) become Ogg Opus at 96 kbit/s.
- Fonts keep only the glyphs of Windows-1252, the only characters the game writes.
"""
import gzip
import io
import logging
import os
import struct
import subprocess
import tempfile

import numpy as np  # Debian's python3-numpy

MENU_MUSIC_KBPS = 72  # the MP3 at 112 kbit/s is as close to the master only from 68 up
SOUND_KBPS = 96


def for_the_web(rel, full, masters):
    with open(full, 'rb') as f:
        data = f.read()
    lower = rel.lower()
    if lower.endswith('.bmp') and lower.startswith('menu/'):
        return menu_picture(data)
    if lower.endswith('.bmp'):
        return smaller_picture(bmp_565(data)) or data
    if lower.startswith('musiques/') and lower.endswith('.mp3') and masters:
        master = os.path.join(masters, os.path.splitext(os.path.basename(rel))[0] + '.wav')
        if os.path.isfile(master):
            return opus(master, MENU_MUSIC_KBPS)
    if lower.startswith('sons/') and lower.endswith('.wav') and data[:4] == b'RIFF':
        return opus(full, SOUND_KBPS)
    return data


def font(path):
    from fontTools import subset  # Debian's python3-fonttools
    logging.getLogger('fontTools').setLevel(logging.ERROR)  # tables it leaves out, named
    options = subset.Options()
    options.layout_features = ['*']
    options.legacy_kern = True
    options.notdef_outline = True
    options.name_IDs = ['*']
    chars = [ord(bytes([i]).decode('cp1252')) for i in range(32, 256)
             if i not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)]  # the five bytes with no character
    face = subset.load_font(path, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=chars)
    cutter.subset(face)
    out = io.BytesIO()
    face.save(out)
    return out.getvalue()


def opus(wav, kbps):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'piece.opus')
        subprocess.run(['opusenc', '--quiet', '--bitrate', str(kbps), '--comp', '10', wav, out],
                       check=True)
        with open(out, 'rb') as f:
            return f.read()


def menu_picture(bmp):
    """A menu picture as lossless WebP, when it is smaller and gives back every pixel: only the
    page shows these (an <img>), the program in the browser never reads them."""
    from PIL import Image  # Debian's python3-pil
    try:
        rgb = Image.open(io.BytesIO(bmp)).convert('RGB')
    except OSError:
        return bmp
    out = io.BytesIO()
    rgb.save(out, 'WEBP', lossless=True, quality=100, method=6, exact=True)
    webp = out.getvalue()
    same = Image.open(io.BytesIO(webp)).convert('RGB').tobytes() == rgb.tobytes()
    return webp if same and len(webp) < len(gzip.compress(bmp, 9)) else bmp


def smaller_picture(bmp):
    """The 16-bit BMP, or the same pixels as a lossless WebP when that weighs less than the
    BMP gzip'd; None stays None."""
    if bmp is None:
        return None
    from PIL import Image  # Debian's python3-pil
    w, h = struct.unpack_from('<ii', bmp, 18)
    if h < 0:
        return bmp  # the page writes bottom-up rows again: a top-down file would not come back

    stride = (w * 2 + 3) & ~3
    lines = np.frombuffer(bmp, '<u2', stride // 2 * abs(h), 66).reshape(abs(h), stride // 2)
    v = lines[::-1, :w]  # top row first
    rgb = np.stack([(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3], -1).astype(np.uint8)
    out = io.BytesIO()
    Image.fromarray(rgb, 'RGB').save(out, 'WEBP', lossless=True, quality=100, method=6,
                                     exact=True)
    webp = out.getvalue()
    return webp if len(webp) < len(gzip.compress(bmp, 9)) else bmp


def bmp_565(data):
    """A 24-bit uncompressed BMP as a 16-bit BI_BITFIELDS one; None for any other kind."""
    if len(data) < 54 or data[:2] != b'BM':
        return None
    offset, header = struct.unpack_from('<II', data, 10)
    w, h, planes, bpp, compression = struct.unpack_from('<iiHHI', data, 18)
    if header < 40 or bpp != 24 or compression != 0 or w <= 0 or h == 0:
        return None
    rows = abs(h)
    stride = (w * 3 + 3) & ~3
    if offset + stride * rows > len(data):
        return None
    out_stride = (w * 2 + 3) & ~3
    rgb = np.frombuffer(data, np.uint8, stride * rows, offset).reshape(rows, stride)
    rgb = rgb[:, :w * 3].reshape(rows, w, 3).astype(np.uint16)
    v565 = ((rgb[:, :, 2] >> 3) << 11) | ((rgb[:, :, 1] >> 2) << 5) | (rgb[:, :, 0] >> 3)
    lines = np.zeros((rows, out_stride // 2), '<u2')
    lines[:, :w] = v565
    pixels = lines.tobytes()
    head_size = 14 + 40 + 12
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 16, 3, len(pixels), 2835, 2835, 0, 0)
    masks = struct.pack('<III', 0xF800, 0x07E0, 0x001F)
    file_head = b'BM' + struct.pack('<IHHI', head_size + len(pixels), 0, 0, head_size)
    return file_head + info + masks + bytes(pixels)
