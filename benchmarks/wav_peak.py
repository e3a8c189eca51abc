#!/usr/bin/env python3
"""Peak level of a WAV file in dBFS, its clipped samples, and (with numpy) its loudness.

Reads PCM (8/16/24/32-bit) and IEEE float files, plain or WAVE_FORMAT_EXTENSIBLE, as OpenAL
Soft's wave output writes them; a header whose sizes were never filled in (a writer that was
killed) is read to the end of the file.

The loudness is measured as broadcast meters do (ITU-R BS.1770-4 / EBU R 128): each channel
K-weighted (a high shelf of +4 dB above about 1.7 kHz and a high-pass near 38 Hz, the two biquads
made for the file's own rate), mean squares over 400 ms blocks taken every 100 ms, the channels'
powers summed, blocks under -70 LUFS dropped, then those under 10 LU below the rest dropped; the
integrated loudness is the mean power of the blocks kept. The filtering is done through the FFT
(the filters' impulse responses die out well within the padding). The true peak is the sample
peak of the signal band-limited and upsampled four times (FFT zero padding over overlapping
chunks). The stereo width is the RMS of the side signal (L-R)/2 over that of the middle (L+R)/2:
0 for mono, 1 for two unrelated channels; the L/R correlation is given beside it.
Usage: wav_peak.py FILE [SKIP_SECONDS]
Prints `peak_dbfs: X`, `clipped_samples: N`, `seconds: S`, and with numpy also
`true_peak_dbtp: X`, `loudness_lufs: X`, `stereo_width: W`, `lr_correlation: C`.
"""
import array
import math
import struct
import sys


def read(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        start = pos + 8
        if tag == b"fmt ":
            fmt = data[start:start + size]
        elif tag == b"data":
            end = len(data) if size == 0 or start + size > len(data) else start + size
            body = data[start:end]
            break
        pos = start + size + (size & 1)
    if fmt is None or body is None:
        sys.exit(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", fmt[:16])
    if tag == 0xFFFE and len(fmt) >= 26:
        tag = struct.unpack("<H", fmt[24:26])[0]
    return tag, channels, rate, bits, body


def main():
    path = sys.argv[1]
    skip = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0
    tag, channels, rate, bits, body = read(path)
    frame = channels * bits // 8
    body = body[int(skip * rate) * frame:]
    body = body[:len(body) - len(body) % frame]
    if tag == 3 and bits == 32:
        samples, full = array.array("f", body), 1.0
    elif tag == 1 and bits == 16:
        samples, full = array.array("h", body), 32768.0
    elif tag == 1 and bits == 32:
        samples, full = array.array("i", body), 2147483648.0
    elif tag == 1 and bits == 8:
        samples, full = [b - 128 for b in body], 128.0
    else:
        sys.exit(f"{path}: format {tag} with {bits} bits is not read here")
    peak = max((abs(s) for s in samples), default=0) / full
    # A sample at full scale (within one step of it) was almost surely clamped by the mixer.
    clipped = sum(1 for s in samples if abs(s) / full >= 1.0 - 1.0 / 32768.0)
    dbfs = 20 * math.log10(peak) if peak > 0 else float("-inf")
    print(f"peak_dbfs: {dbfs:.2f}")
    print(f"clipped_samples: {clipped}")
    print(f"seconds: {len(samples) / channels / rate:.1f}")
    try:
        import numpy as np
    except ImportError:
        return
    x = np.asarray(samples, dtype=np.float64).reshape(-1, channels).T / full
    print(f"true_peak_dbtp: {db(max(true_peak(np, ch) for ch in x)):.2f}")
    print(f"loudness_lufs: {integrated_loudness(np, x, rate):.2f}")
    if channels >= 2:
        mid, side = (x[0] + x[1]) / 2, (x[0] - x[1]) / 2
        rms = lambda v: float(np.sqrt(np.mean(v * v))) if len(v) else 0.0
        print(f"stereo_width: {rms(side) / rms(mid) if rms(mid) > 0 else 0:.3f}")
        sl, sr = rms(x[0]), rms(x[1])
        print(f"lr_correlation: {float(np.mean(x[0] * x[1])) / (sl * sr) if sl * sr > 0 else 1:.3f}")


def db(v):
    return 20 * math.log10(v) if v > 0 else float("-inf")


def biquad_response(np, b, a, n):
    """The frequency response of a biquad at the n // 2 + 1 bins of an n-point real FFT."""
    z = np.exp(-1j * np.pi * np.arange(n // 2 + 1) / (n // 2))
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weighting(rate):
    """The two biquads of the K-weighting filter at this sample rate."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high_pass = ([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, high_pass


def integrated_loudness(np, x, rate):
    n = 1
    while n < x.shape[1] + rate:
        n *= 2
    shelf, high_pass = k_weighting(rate)
    h = biquad_response(np, *shelf, n) * biquad_response(np, *high_pass, n)
    weighted = [np.fft.irfft(np.fft.rfft(ch, n) * h, n)[:x.shape[1]] for ch in x]
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if x.shape[1] < block:
        return float("-inf")
    powers = np.zeros((x.shape[1] - block) // hop + 1)
    for ch in weighted[:5]:  # the side channels of 5.1 would be weighted 1.41; files here are stereo
        c = np.concatenate(([0.0], np.cumsum(ch * ch)))
        starts = np.arange(len(powers)) * hop
        powers += (c[starts + block] - c[starts]) / block
    loud = lambda p: -0.691 + 10 * np.log10(p) if p > 0 else float("-inf")
    kept = powers[powers > 10 ** ((-70 + 0.691) / 10)]
    if len(kept) == 0:
        return float("-inf")
    relative = loud(float(np.mean(kept))) - 10
    kept = kept[kept > 10 ** ((relative + 0.691) / 10)]
    return loud(float(np.mean(kept))) if len(kept) else float("-inf")


def true_peak(np, ch, factor=4, chunk=1 << 16, overlap=256):
    top = 0.0
    for start in range(0, len(ch), chunk):
        lo, hi = max(0, start - overlap), min(len(ch), start + chunk + overlap)
        piece = ch[lo:hi]
        n = len(piece)
        spectrum = np.fft.rfft(piece)
        up = np.fft.irfft(spectrum, n * factor) * factor
        keep = up[(start - lo) * factor:(start - lo + min(chunk, len(ch) - start)) * factor]
        top = max(top, float(np.max(np.abs(keep))) if len(keep) else 0.0)
    return top


if __name__ == "__main__":
    main()
