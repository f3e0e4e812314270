#!/usr/bin/env python3
"""Writes a preview type table file (".fbn"), the file the program reads in place of its own
default file types.

Usage: make_preview_table.py OUTPUT [RECORD ...]

RECORD is "GROUP|DESCRIPTION|PATTERNS|CODE": group 0-5, a description (at most 60 bytes, NUL-
terminated when shorter), patterns separated by ";" (at most 260 bytes, likewise) and a decimal
type code. Records go to their group in the order given; groups without records are empty.

Layout: two bytes the reader does not look at, then for each of the six groups a 16-bit
little-endian count followed by that many 322-byte records (description 60, patterns 260,
type code 16 bits).
"""
import struct
import sys


def field(text, size):
    data = text.encode("utf-8")
    if len(data) > size:
        raise SystemExit(f"{text!r} is longer than {size} bytes")
    return data + b"\0" * (size - len(data))


def main(output, records_given):
    groups = [[] for _ in range(6)]
    for record in records_given:
        group, description, patterns, code = record.split("|")
        groups[int(group)].append(field(description, 60) + field(patterns, 260) + struct.pack("<H", int(code)))
    data = b"HG"
    for records in groups:
        data += struct.pack("<H", len(records)) + b"".join(records)
    with open(output, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2:])
