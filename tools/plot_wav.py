#!/usr/bin/env python3
"""Draws a mono 16-bit WAV file as a PPM picture: the waveform's envelope on top and
a spectrogram (0 to 5.5 kHz, louder is brighter) below it, with a grid line every
0.1 s and every kHz.   plot_wav.py IN.wav OUT.ppm"""
import cmath
import math
import struct
import sys
import wave

W, WAVE_H, SPEC_H = 800, 200, 220
FFT = 256


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    tw = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + tw[k] for k in range(n // 2)] + [even[k] - tw[k] for k in range(n // 2)]


def main(src, dst):
    with wave.open(src, "rb") as w:
        rate, n = w.getframerate(), w.getnframes()
        s = struct.unpack("<%dh" % n, w.readframes(n))
    img = [[(12, 12, 16)] * W for _ in range(WAVE_H + SPEC_H)]
    seconds = n / rate
    for c in range(W):   # time grid
        if int(c * seconds / W * 10) != int((c + 1) * seconds / W * 10):
            for y in range(WAVE_H + SPEC_H):
                img[y][c] = (40, 40, 56)
    mid = WAVE_H // 2
    for c in range(W):
        a, b = c * n // W, max((c + 1) * n // W, c * n // W + 1)
        lo, hi = min(s[a:b]), max(s[a:b])
        for y in range(mid - hi * mid // 32768, mid - lo * mid // 32768 + 1):
            img[min(max(y, 0), WAVE_H - 1)][c] = (120, 220, 140)
    window = [0.5 - 0.5 * math.cos(2 * math.pi * k / FFT) for k in range(FFT)]
    top_bin = int(5500 / rate * FFT)
    for c in range(W):
        at = c * n // W - FFT // 2
        frame = [(s[at + k] if 0 <= at + k < n else 0) / 32768 * window[k] for k in range(FFT)]
        spectrum = fft(frame)
        for y in range(SPEC_H):
            mag = abs(spectrum[int((SPEC_H - 1 - y) / SPEC_H * top_bin)])
            level = max(0.0, min(1.0, (20 * math.log10(mag + 1e-9) + 70) / 70))
            img[WAVE_H + y][c] = (int(255 * level), int(180 * level * level), int(90 * (1 - level) * level * 4))
    for khz in range(1, 6):
        y = WAVE_H + SPEC_H - 1 - int(khz * 1000 / 5500 * SPEC_H)
        for c in range(0, W, 4):
            img[y][c] = (90, 90, 120)
    with open(dst, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (W, WAVE_H + SPEC_H))
        f.write(bytes(v for row in img for px in row for v in px))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
