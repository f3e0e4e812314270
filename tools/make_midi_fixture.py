#!/usr/bin/env python3
"""Writes a short standard MIDI file: one track of eight piano notes, a C major scale, a quarter
note each at 120 beats a minute, so the sequence lasts four seconds.

Usage: make_midi_fixture.py FILE
"""
import struct
import sys

TICKS_PER_QUARTER = 480
SCALE = (60, 62, 64, 65, 67, 69, 71, 72)


def variable_length(value):
    """A delta time as MIDI writes it: seven bits a byte, the high bit set on all but the last."""
    data = [value & 0x7F]
    value >>= 7
    while value:
        data.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(data)


def track():
    events = variable_length(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big")  # 120 beats a minute
    events += variable_length(0) + b"\xc0\x00"  # piano
    for note in SCALE:
        events += variable_length(0) + bytes((0x90, note, 100))
        events += variable_length(TICKS_PER_QUARTER) + bytes((0x80, note, 0))
    events += variable_length(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(events)) + events


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER)
    with open(sys.argv[1], "wb") as out:
        out.write(header + track())


if __name__ == "__main__":
    main()
