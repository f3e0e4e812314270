#!/usr/bin/env python3
"""Writes a cabinet set over two files, which no packaged tool makes.

Usage: make_cab_set.py <folder> [--tail-only]
Writes <folder>/set1.cab and <folder>/set2.cab: an uncompressed folder whose third data block is
split between the two files (as cabinet makers split them), holding a.txt (begins and ends in set1) and big.bin (begins in set1, ends in set2),
and in set2 a second folder holding dir\c.txt (with --tail-only set2 holds the end of big.bin only). Contents are printed member by member as "name size" so tests can
rebuild them with member_bytes() below.
"""
import struct
import sys

BLOCK = 4096
DOS_DATE = (41 << 9) | (3 << 5) | 4      # 2021-03-04
DOS_TIME = (5 << 11) | (6 << 5) | 4      # 05:06:08
MEMBERS = [("a.txt", 1000, 0x21), ("big.bin", 20000, 0x20), ("dir\\c.txt", 500, 0x20)]


def member_bytes(name, size):
    seed = sum(name.encode())
    return bytes((seed + i * 7 + i // 251) & 0xFF for i in range(size))


def cabinet(index, files, folders, prev=None, next_=None):
    """folders: lists of data blocks, each a (stored bytes, uncompressed size) pair."""
    flags = (1 if prev else 0) | (2 if next_ else 0)
    names = b""
    if prev:
        names += prev[0].encode() + b"\0" + prev[1].encode() + b"\0"
    if next_:
        names += next_[0].encode() + b"\0" + next_[1].encode() + b"\0"
    header_size = 36 + len(names)
    folder_size = 8 * len(folders)
    file_table = b"".join(
        struct.pack("<IIHHHH", size, offset, folder, DOS_DATE, DOS_TIME, attribs) + name.encode() + b"\0"
        for name, size, offset, folder, attribs in files)
    data_start = header_size + folder_size + len(file_table)
    folder_table, data = b"", b""
    for blocks in folders:
        folder_table += struct.pack("<IHH", data_start + len(data), len(blocks), 0)
        data += b"".join(struct.pack("<IHH", 0, len(b), size) + b for b, size in blocks)
    total = data_start + len(data)
    header = struct.pack("<4sIIIIIBBHHHHH", b"MSCF", 0, total, 0, header_size + folder_size, 0, 3, 1,
                         len(folders), len(files), flags, 0x1234, index)
    return header + names + folder_table + file_table + data


def main():
    folder = sys.argv[1]
    (a, a_size, a_attr), (big, big_size, big_attr), (c, c_size, c_attr) = MEMBERS
    stream = member_bytes(a, a_size) + member_bytes(big, big_size)
    blocks = [(stream[i:i + BLOCK], len(stream[i:i + BLOCK])) for i in range(0, len(stream), BLOCK)]
    split, _ = blocks[2]
    # The first part of a split block says 0 bytes; the part in the next cabinet the whole size.
    head, tail = (split[:BLOCK // 2], 0), (split[BLOCK // 2:], len(split))
    first = cabinet(0, [(a, a_size, 0, 0, a_attr), (big, big_size, a_size, 0xFFFE, big_attr)],
                    [blocks[:2] + [head]], next_=("set2.cab", "Disk 2"))
    if "--tail-only" in sys.argv:
        second = cabinet(1, [(big, big_size, a_size, 0xFFFD, big_attr)], [[tail] + blocks[3:]],
                         prev=("set1.cab", "Disk 1"))
    else:
        second = cabinet(1, [(big, big_size, a_size, 0xFFFD, big_attr), (c, c_size, 0, 1, c_attr)],
                         [[tail] + blocks[3:], [(member_bytes(c, c_size), c_size)]], prev=("set1.cab", "Disk 1"))
    with open(folder + "/set1.cab", "wb") as out:
        out.write(first)
    with open(folder + "/set2.cab", "wb") as out:
        out.write(second)
    for name, size, _ in MEMBERS:
        print(name, size)


if __name__ == "__main__":
    main()
