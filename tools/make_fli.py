#!/usr/bin/env python3
"""Writes small FLI and FLC animations that use every chunk kind the viewer library decodes.

Usage: make_fli.py FOLDER

Writes FOLDER/chunks.fli (4 x 6 pixels, five frames: COLOR_64 of 16 entries with BYTE_RUN,
DELTA_FLI, DELTA_FLC with a skip word, a last-pixel word and a line of two skip words, BLACK with
COLOR_256, FLI_COPY) and FOLDER/prefix.flc (the same frames after an FLC prefix block, the first
with a COLOR_256 packet of count 0 setting all 256 entries). The last-pixel word names the pixel
already there: ffmpeg, whose frames are the tests' answers, puts it past the row.
"""
import os
import struct
import sys

WIDTH, HEIGHT = 4, 6
# Sixteen 6-bit colours, all different, so every index a frame uses shows as its own colour.
SIXTEEN_COLOURS = bytes(c for i in range(16) for c in (i * 4 % 64, 63 - i * 3, (i * 11 + 5) % 64))


def chunk(kind, data):
    return struct.pack("<IH", 6 + len(data), kind) + data


def frame(chunks, magic=0xF1FA):
    body = b"".join(chunks)
    return struct.pack("<IHH8x", 16 + len(body), magic, len(chunks)) + body


def animation(magic, frames):
    body = b"".join(frames)
    header = struct.pack("<IHHHH", 128 + len(body), magic, len(frames), WIDTH, HEIGHT)
    return header.ljust(128, b"\0") + body


def run_rows():
    return b"".join(bytes([0, WIDTH, y]) for y in range(HEIGHT))


def frames():
    words = lambda *values: struct.pack("<" + "H" * len(values), *values)
    return [
        frame([chunk(11, words(1) + bytes([0, 16]) + SIXTEEN_COLOURS), chunk(15, run_rows())]),
        frame([chunk(12, words(1, 2) + bytes([1, 1, 2, 9, 9, 1, 0, 0xFD, 7]))]),
        frame([chunk(7, words(2, 0xFFFF, 0x8001, 1) + bytes([1, 1, 8, 8]) + words(0xFFFF, 0xFFFE, 1) +
                     bytes([0, 0xFE, 3, 4]))]),
        frame([chunk(13, b""), chunk(4, words(1) + bytes([1, 1, 10, 20, 30]))]),
        frame([chunk(16, bytes(range(WIDTH * HEIGHT)))]),
    ]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "chunks.fli"), "wb") as out:
        out.write(animation(0xAF11, frames()))
    palette = b"".join(bytes([i, 255 - i, i // 2]) for i in range(256))
    flc = frames()
    flc[0] = frame([chunk(4, struct.pack("<H", 1) + bytes([0, 0]) + palette), chunk(15, run_rows())])
    with open(os.path.join(folder, "prefix.flc"), "wb") as out:
        out.write(animation(0xAF12, [frame([], 0xF100)] + flc))


if __name__ == "__main__":
    main()
