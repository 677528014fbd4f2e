#!/usr/bin/env python3
"""Measures how close an encoded piece stays to its WAV master: SNR (dB) and log-spectral
distance (dB, over 2048-sample frames), so the browser's music can be checked against the
desktop's. Needs Debian's python3-numpy, sox, lame, oggdec and opusdec.

Usage: audio_quality.py MASTER.wav ENCODED...
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np


def decoded(path, rate, folder):
    out = os.path.join(folder, os.path.basename(path) + '.wav')
    ext = os.path.splitext(path)[1].lower()
    raw = out + '.raw.wav'
    if ext == '.mp3':
        subprocess.run(['lame', '--quiet', '--decode', path, raw], check=True)
    elif ext == '.opus' or open(path, 'rb').read(64).find(b'OpusHead') >= 0:
        subprocess.run(['opusdec', '--quiet', path, raw], check=True)
    else:
        subprocess.run(['oggdec', '--quiet', '-o', raw, path], check=True)
    subprocess.run(['sox', raw, '-b', '16', '-r', str(rate), out], check=True)
    return samples(out)


def samples(path):
    with wave.open(path) as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.float64)
        return data.reshape(-1, w.getnchannels()).mean(axis=1), w.getframerate()


def aligned(master, copy):
    # Decoders may shift a piece by a few samples: the best lag within 50 ms.
    head = min(len(master), len(copy), 1 << 18)
    size = 1 << 19
    corr = np.fft.irfft(np.fft.rfft(master[:head], size) * np.conj(np.fft.rfft(copy[:head], size)))
    span = 2205
    lags = list(range(-span, span + 1))
    lag = max(lags, key=lambda k: corr[k % size])
    if lag > 0:
        master = master[lag:]
    else:
        copy = copy[-lag:]
    n = min(len(master), len(copy))
    return master[:n], copy[:n]


def measure(master, copy, rate):
    a, b = aligned(master, copy)
    n = len(a)
    snr = 10 * np.log10(np.sum(a * a) / max(np.sum((a - b) ** 2), 1e-9))
    frames = n // 2048
    win = np.hanning(2048)
    spectrum = lambda x: np.abs(np.fft.rfft(x[:frames * 2048].reshape(frames, 2048) * win, axis=1))
    # Up to 16 kHz, where both the MP3 and the Vorbis keep the sound, with a floor 60 dB
    # below the loudest: silence and what no one hears do not weigh.
    band = int(16000 / rate * 2048)
    pa, pb = spectrum(a)[:, :band] ** 2, spectrum(b)[:, :band] ** 2
    floor = 1e-6 * pa.max()
    pa, pb = pa + floor, pb + floor
    lsd = np.mean(np.sqrt(np.mean((10 * np.log10(pa / pb)) ** 2, axis=1)))
    return snr, lsd


def main():
    master, rate = samples(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        for path in sys.argv[2:]:
            snr, lsd = measure(master, decoded(path, rate, folder)[0], rate)
            print(f'{os.path.basename(path)}\t{os.path.getsize(path)} bytes\t'
                  f'SNR {snr:.1f} dB\tLSD {lsd:.2f} dB')


if __name__ == '__main__':
    main()
