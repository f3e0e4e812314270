#!/usr/bin/env python3
"""Writes a file in the pack format (static Huffman, magic 1F 1E), which no packaged tool makes.

Usage: make_pack.py INPUT OUTPUT

Layout: magic, original length (4 bytes, big-endian), the longest code length, the number of
leaves of each length from 1 up (the last count less two), the leaf bytes in order of length
(the end code, the last leaf of the longest length, is not stored), then the codes packed from
the high bit of each byte down. At each length the internal nodes take the lowest codes and the
leaves the codes after them.
"""
import heapq
import sys

END = 256


def code_lengths(freq):
    heap = [(count, n, [sym]) for n, (sym, count) in enumerate(sorted(freq.items()))]
    heapq.heapify(heap)
    lengths = {sym: 0 for sym in freq}
    serial = len(heap)
    while len(heap) > 1:
        a = heapq.heappop(heap)
        b = heapq.heappop(heap)
        for sym in a[2] + b[2]:
            lengths[sym] += 1
        heapq.heappush(heap, (a[0] + b[0], serial, a[2] + b[2]))
        serial += 1
    return lengths


def main():
    data = open(sys.argv[1], "rb").read()
    if not data:
        sys.exit("pack cannot hold an empty file")
    freq = {}
    for byte in data:
        freq[byte] = freq.get(byte, 0) + 1
    freq[END] = 1
    lengths = code_lengths(freq)
    max_len = max(lengths.values())
    if max_len > 24:
        sys.exit("code too long for this generator")
    # Leaves of each length, the end code last of the longest.
    by_length = {n: sorted(s for s in lengths if lengths[s] == n and s != END) for n in range(1, max_len + 1)}
    by_length[max_len].append(END)
    internal, nodes = {}, 0
    for n in range(max_len, 0, -1):
        nodes //= 2
        internal[n] = nodes
        nodes += len(by_length[n])
    assert nodes == 2, "not a complete tree"
    codes = {}
    for n in range(1, max_len + 1):
        for k, sym in enumerate(by_length[n]):
            codes[sym] = (internal[n] + k, n)

    out = bytearray(b"\x1f\x1e")
    out += len(data).to_bytes(4, "big")
    out.append(max_len)
    for n in range(1, max_len + 1):
        count = len(by_length[n])
        out.append(count - 2 if n == max_len else count)
    for n in range(1, max_len + 1):
        out += bytes(s for s in by_length[n] if s != END)
    bits, nbits = 0, 0
    for sym in list(data) + [END]:
        code, n = codes[sym]
        bits = (bits << n) | code
        nbits += n
        while nbits >= 8:
            nbits -= 8
            out.append((bits >> nbits) & 0xFF)
        bits &= (1 << nbits) - 1
    if nbits:
        out.append((bits << (8 - nbits)) & 0xFF)
    open(sys.argv[2], "wb").write(out)


if __name__ == "__main__":
    main()
