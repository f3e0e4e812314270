#!/usr/bin/env python3
"""Writes LHA archives with the older methods that today's lha tools no longer make.

Usage: make_lha.py OUTPUT [--stub BYTES] METHOD=FILE[=STORED_NAME] ...

METHOD is one of lh0, lzs, lz5, lh1; each FILE becomes one member named STORED_NAME or else
after its base name, with a level-0 header (DOS time 2021-03-04 05:06:08, attribute 0x20, CRC-16 of the data).
--stub puts a made-up program of that many bytes in front, as self-extracting archives have.

Formats:
- lzs: a 2048-byte ring preset with blanks, writing from 2048 - 17; a 1-bit is followed by a
  literal byte, a 0-bit by an 11-bit ring position and a 4-bit length - 2.
- lz5: a 4096-byte ring preset with the LArc pattern, writing from 4096 - 18; a flag byte (least
  significant bit first, 1 = literal) for each eight items; a match is two bytes: the low 8 bits
  of the ring position, then its high 4 bits over length - 3.
- lh1: adaptive Huffman codes for 314 symbols (bytes, then lengths 3 to 60 as 256 + length - 3),
  kept in a frequency-ordered tree of 627 nodes that is rebuilt with halved frequencies when the
  root reaches 0x8000; a match's distance - 1 follows as a fixed canonical code for its upper six
  bits (lengths: 1 x 3, 3 x 4, 8 x 5, 12 x 6, 24 x 7, 16 x 8) and six plain bits. 4096-byte window.
All bits are written from the high end of each byte.
"""
import os
import struct
import sys

DOS_TIME = ((2021 - 1980) << 25) | (3 << 21) | (4 << 16) | (5 << 11) | (6 << 5) | (8 // 2)


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.current = 0
        self.used = 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.current = (self.current << 1) | ((value >> i) & 1)
            self.used += 1
            if self.used == 8:
                self.out.append(self.current)
                self.current = 0
                self.used = 0

    def finish(self):
        if self.used:
            self.put(0, 8 - self.used)
        return bytes(self.out)


def matches(data, window, shortest, longest):
    """Greedy LZ parse: yields (literal byte, None) or (length, distance) with distance >= 1."""
    heads = {}
    at = 0
    while at < len(data):
        best_length, best_distance = 0, 0
        key = data[at:at + shortest]
        for start in reversed(heads.get(key, [])[-32:]):
            distance = at - start
            if distance > window:
                continue
            length = 0
            while length < longest and at + length < len(data) and data[start + length] == data[at + length]:
                length += 1
            if length > best_length:
                best_length, best_distance = length, distance
        step = best_length if best_length >= shortest else 1
        for n in range(at, at + step):
            heads.setdefault(data[n:n + shortest], []).append(n)
        if best_length >= shortest:
            yield best_length, best_distance
        else:
            yield data[at], None
        at += step


def encode_lzs(data):
    size, start = 2048, 2048 - 17
    bits = Bits()
    produced = 0
    for value, distance in matches(data, size - 1, 2, 17):
        if distance is None:
            bits.put(1, 1)
            bits.put(value, 8)
            produced += 1
        else:
            bits.put(0, 1)
            bits.put((start + produced - distance) % size, 11)
            bits.put(value - 2, 4)
            produced += value
    return bits.finish()


def encode_lz5(data):
    size, start = 4096, 4096 - 18
    out = bytearray()
    items = list(matches(data, size - 1, 3, 18))
    produced = 0
    for group in range(0, len(items), 8):
        flags = 0
        body = bytearray()
        for n, (value, distance) in enumerate(items[group:group + 8]):
            if distance is None:
                flags |= 1 << n
                body.append(value)
                produced += 1
            else:
                position = (start + produced - distance) % size
                body.append(position & 0xFF)
                body.append(((position >> 4) & 0xF0) | (value - 3))
                produced += value
        out.append(flags)
        out += body
    return bytes(out)


class AdaptiveTree:
    MAX_FREQUENCY = 0x8000

    def __init__(self, symbols):
        self.symbols = symbols
        self.nodes = 2 * symbols - 1
        self.freq = [0] * (self.nodes + 1)
        self.child = [0] * self.nodes
        self.parent = [0] * (self.nodes + symbols)
        for i in range(symbols):
            self.freq[i] = 1
            self.child[i] = i + self.nodes
            self.parent[i + self.nodes] = i
        i, j = 0, symbols
        while j < self.nodes:
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.child[j] = i
            self.parent[i] = self.parent[i + 1] = j
            i += 2
            j += 1
        self.freq[self.nodes] = 0xFFFF
        self.parent[self.nodes - 1] = 0

    def encode(self, bits, symbol):
        # Walk up from the leaf's slot; each slot is its parent's first or second child.
        code, length = 0, 0
        slot = self.parent[symbol + self.nodes]
        while slot != self.nodes - 1:
            up = self.parent[slot]
            code |= (slot - self.child[up]) << length
            length += 1
            slot = up
        bits.put(code, length)
        self.update(symbol)

    def update(self, symbol):
        if self.freq[self.nodes - 1] == self.MAX_FREQUENCY:
            self.rebuild()
        c = self.parent[symbol + self.nodes]
        while True:
            self.freq[c] += 1
            k = self.freq[c]
            l = c + 1
            if k > self.freq[l]:
                l += 1
                while k > self.freq[l]:
                    l += 1
                l -= 1
                self.freq[c] = self.freq[l]
                self.freq[l] = k
                i = self.child[c]
                self.parent[i] = l
                if i < self.nodes:
                    self.parent[i + 1] = l
                j = self.child[l]
                self.child[l] = i
                self.parent[j] = c
                if j < self.nodes:
                    self.parent[j + 1] = c
                self.child[c] = j
                c = l
            c = self.parent[c]
            if c == 0:
                break

    def rebuild(self):
        j = 0
        for i in range(self.nodes):
            if self.child[i] >= self.nodes:
                self.freq[j] = (self.freq[i] + 1) // 2
                self.child[j] = self.child[i]
                j += 1
        i, j = 0, self.symbols
        while j < self.nodes:
            f = self.freq[i] + self.freq[i + 1]
            k = j - 1
            while f < self.freq[k]:
                k -= 1
            k += 1
            self.freq[k + 1:j + 1] = self.freq[k:j]
            self.freq[k] = f
            self.child[k + 1:j + 1] = self.child[k:j]
            self.child[k] = i
            i += 2
            j += 1
        for i in range(self.nodes):
            k = self.child[i]
            self.parent[k] = i
            if k < self.nodes:
                self.parent[k + 1] = i


def canonical_codes(lengths):
    codes, code = {}, 0
    for length in range(1, 17):
        for symbol, symbol_length in enumerate(lengths):
            if symbol_length == length:
                codes[symbol] = (code, length)
                code += 1
        code <<= 1
    return codes


POSITION_LENGTHS = [3] * 1 + [4] * 3 + [5] * 8 + [6] * 12 + [7] * 24 + [8] * 16


def encode_lh1(data):
    bits = Bits()
    tree = AdaptiveTree(314)
    positions = canonical_codes(POSITION_LENGTHS)
    for value, distance in matches(data, 4096, 3, 60):
        if distance is None:
            tree.encode(bits, value)
        else:
            tree.encode(bits, 256 + value - 3)
            code, length = positions[(distance - 1) >> 6]
            bits.put(code, length)
            bits.put((distance - 1) & 0x3F, 6)
    return bits.finish()


ENCODERS = {"lh0": lambda data: data, "lzs": encode_lzs, "lz5": encode_lz5, "lh1": encode_lh1}


def level0_header(method, name, packed, data):
    body = (("-%s-" % method).encode() + struct.pack("<IIIBB", len(packed), len(data), DOS_TIME, 0x20, 0) +
            bytes([len(name)]) + name + struct.pack("<H", crc16(data)))
    return bytes([len(body), sum(body) & 0xFF]) + body


def main(argv):
    output, rest = argv[1], argv[2:]
    stub = b""
    if rest[:1] == ["--stub"]:
        size = int(rest[1])
        stub = (b"MZ" + bytes((n * 37) & 0x7F for n in range(size)))[:size]
        rest = rest[2:]
    archive = bytearray(stub)
    for item in rest:
        method, path, *stored = item.split("=", 2)
        data = open(path, "rb").read()
        packed = ENCODERS[method](data)
        name = (stored[0] if stored else os.path.basename(path)).encode()
        archive += level0_header(method, name, packed, data) + packed
    archive.append(0)
    open(output, "wb").write(archive)


if __name__ == "__main__":
    main(sys.argv)
