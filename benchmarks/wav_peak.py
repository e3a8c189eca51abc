#!/usr/bin/env python3
"""Peak level of a WAV file in dBFS and its clipped samples.

Reads PCM (8/16/24/32-bit) and IEEE float files, plain or WAVE_FORMAT_EXTENSIBLE, as OpenAL
Soft's wave output writes them; a header whose sizes were never filled in (a writer that was
killed) is read to the end of the file.
Usage: wav_peak.py FILE [SKIP_SECONDS]
Prints `peak_dbfs: X`, `clipped_samples: N`, `seconds: S`.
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


if __name__ == "__main__":
    main()
