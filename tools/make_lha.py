#!/usr/bin/env python3
"""Writes LHA archives with the older methods that today's lha tools no longer make.

Usage: make_lha.py OUTPUT [--stub BYTES] METHOD=FILE[=STORED_NAME] ...

METHOD is one of lh0, lzs, lz5, lh1, lh2, lh3; each FILE becomes one member named STORED_NAME or
else after its base name, with a level-0 header (DOS time 2021-03-04 05:06:08, attribute 0x20, CRC-16 of the data).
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
- lh2: an 8192-byte window; literals and lengths as 286 adaptive codes (bytes, lengths 3 to 31 as
  256 + length - 3, and 285 followed by 8 bits for length - 32), and a second adaptive tree for
  the upper seven bits of distance - 1 (six plain bits follow). Both trees keep their nodes in
  order of falling frequency, in runs ("blocks") of equal frequency, with the root first; a
  node's two children sit side by side, a 0-bit choosing the even index. A symbol is coded by
  its path, then its leaf's frequency and those of its parents rise, each node first trading
  places with the first node of its run. The literal tree is rebuilt with halved frequencies
  when the root reaches 0x8000. The position tree starts with code 0 alone (coded in no bits;
  those uses are not counted, so its leaf has one use at the first split) and gains code n,
  split from its last leaf with frequency 0 and counted once at once, as soon as more than
  64 * n bytes lie before a match; it is rebuilt after 0x8000 codes.
- lh3: an 8192-byte window; blocks of at most 65535 codes, each with a 16-bit code count, the
  lengths of 286 literal/length codes (a 0-bit for an unused code, else a 1-bit and length - 1 in
  4 bits; lengths 1, 1, 1 first mean a single code in the next 9 bits), then a 1-bit and the 4-bit
  lengths of 128 position codes, or a 0-bit for the fixed position code (lengths 1 x 2, 2 x 4,
  3 x 5, 7 x 6, 18 x 7, 47 x 8, 50 x 9). Codes are canonical; code 285 is followed by 8 bits as
  in lh2, and a position by its six low bits.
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


class BlockTrees:
    """The literal/length and position trees of lh2, in one node array as the format keeps them."""
    CHARS = 314  # position leaves are numbered from here
    ROOT_C = 0
    ROOT_P = 628
    SIZE = 628 + 256

    def __init__(self, codes, window_bits):
        size = self.SIZE
        self.codes = codes
        self.child = [0] * size
        self.parent = [0] * size
        self.block = [0] * size
        self.edge = [0] * size
        self.stock = list(range(size))
        self.freq = [0] * size
        self.leaf = [0] * (size // 2)
        self.avail = 2
        j = codes * 2 - 2
        for i in range(codes):
            self.freq[j] = 1
            self.child[j] = ~i
            self.leaf[i] = j
            self.block[j] = 1
            j -= 1
        self.edge[1] = codes - 1
        i = codes * 2 - 2
        while j >= 0:
            f = self.freq[j] = self.freq[i] + self.freq[i - 1]
            self.child[j] = i
            self.parent[i] = self.parent[i - 1] = j
            if f == self.freq[j + 1]:
                self.block[j] = self.block[j + 1]
            else:
                self.block[j] = self.take_block()
            self.edge[self.block[j]] = j
            i -= 2
            j -= 1
        root = self.ROOT_P
        self.freq[root] = 1
        self.child[root] = ~self.CHARS
        self.leaf[self.CHARS] = root
        self.block[root] = self.take_block()
        self.edge[self.block[root]] = root
        self.most_p = root
        self.total_p = 0
        self.window = 1 << window_bits
        self.next_count = 64

    def take_block(self):
        b = self.stock[self.avail]
        self.avail += 1
        return b

    def rebuild(self, start, end):
        freq, child, block, edge = self.freq, self.child, self.block, self.edge
        j = start
        b = 0
        for i in range(start, end):
            if child[i] < 0:
                freq[j] = (freq[i] + 1) // 2
                child[j] = child[i]
                j += 1
            b = block[i]
            if edge[b] == i:
                self.avail -= 1
                self.stock[self.avail] = b
        j -= 1
        i = end - 1
        l = end - 2
        while i >= start:
            while i >= l:
                freq[i] = freq[j]
                child[i] = child[j]
                i -= 1
                j -= 1
            f = freq[l] + freq[l + 1]
            k = start
            while f < freq[k]:
                k += 1
            while j >= k:
                freq[i] = freq[j]
                child[i] = child[j]
                i -= 1
                j -= 1
            freq[i] = f
            child[i] = l + 1
            i -= 1
            l -= 2
        f = 0
        for i in range(start, end):
            j = child[i]
            if j < 0:
                self.leaf[~j] = i
            else:
                self.parent[j] = self.parent[j - 1] = i
            g = freq[i]
            if g == f:
                block[i] = b
            else:
                b = block[i] = self.take_block()
                edge[b] = i
                f = g

    def increment(self, p):
        """Counts one more use of node p, which first trades places with its run's leader; returns its parent."""
        freq, block, edge = self.freq, self.block, self.edge
        b = block[p]
        q = edge[b]
        swapped = q != p
        if swapped:
            child, parent, leaf = self.child, self.parent, self.leaf
            r, s = child[p], child[q]
            child[p], child[q] = s, r
            if r >= 0:
                parent[r] = parent[r - 1] = q
            else:
                leaf[~r] = q
            if s >= 0:
                parent[s] = parent[s - 1] = p
            else:
                leaf[~s] = p
            p = q
        if swapped or b == block[p + 1]:
            edge[b] += 1
            freq[p] += 1
            if freq[p] == freq[p - 1]:
                block[p] = block[p - 1]
            else:
                block[p] = self.take_block()
                edge[block[p]] = p
        else:
            freq[p] += 1
            if freq[p] == freq[p - 1]:
                self.avail -= 1
                self.stock[self.avail] = b
                block[p] = block[p - 1]
        return self.parent[p]

    def path(self, node, root):
        code, length = 0, 0
        while node != root:
            code |= (node & 1) << length
            length += 1
            node = self.parent[node]
        return code, length

    def update_c(self, symbol):
        if self.freq[self.ROOT_C] == 0x8000:
            self.rebuild(0, self.codes * 2 - 1)
        self.freq[self.ROOT_C] += 1
        q = self.leaf[symbol]
        while True:
            q = self.increment(q)
            if q == self.ROOT_C:
                break

    def update_p(self, p):
        if self.total_p == 0x8000:
            self.rebuild(self.ROOT_P, self.most_p + 1)
            self.total_p = self.freq[self.ROOT_P]
            self.freq[self.ROOT_P] = 0xFFFF
        q = self.leaf[p + self.CHARS]
        while q != self.ROOT_P:
            q = self.increment(q)
        self.total_p += 1

    def add_position(self, p):
        most = self.most_p
        r = most + 1
        q = r + 1
        self.child[r] = self.child[most]
        self.leaf[~self.child[r]] = r
        self.child[q] = ~(p + self.CHARS)
        self.child[most] = q
        self.freq[r] = self.freq[most]
        self.freq[q] = 0
        self.block[r] = self.block[most]
        if most == self.ROOT_P:
            self.freq[self.ROOT_P] = 0xFFFF
            self.edge[self.block[self.ROOT_P]] += 1
        self.parent[r] = self.parent[q] = most
        self.block[q] = self.take_block()
        self.edge[self.block[q]] = q
        self.leaf[p + self.CHARS] = q
        self.most_p = q
        self.update_p(p)

    def grow_positions(self, produced):
        while produced > self.next_count:
            self.add_position(self.next_count // 64)
            self.next_count += 64
            if self.next_count >= self.window:
                self.next_count = 1 << 32


def encode_lh2(data):
    bits = Bits()
    trees = BlockTrees(286, 13)
    produced = 0
    for value, distance in matches(data, 8192, 3, 256):
        symbol = value if distance is None else 256 + value - 3
        extra = None
        if symbol >= 285:
            symbol, extra = 285, symbol - 285
        bits.put(*trees.path(trees.leaf[symbol], trees.ROOT_C))
        trees.update_c(symbol)
        if extra is not None:
            bits.put(extra, 8)
        if distance is None:
            produced += 1
            continue
        trees.grow_positions(produced)
        upper = (distance - 1) >> 6
        bits.put(*trees.path(trees.leaf[upper + trees.CHARS], trees.ROOT_P))
        trees.update_p(upper)
        bits.put((distance - 1) & 0x3F, 6)
        produced += value
    return bits.finish()


def huffman_lengths(counts, limit):
    """Code lengths of at most `limit` bits for the used symbols (at least two get a length)."""
    import heapq
    counts = list(counts)
    used = [n for n, c in enumerate(counts) if c]
    while len(used) < 2:
        spare = next(n for n in range(len(counts)) if n not in used)
        counts[spare] = 1
        used.append(spare)
    while True:
        heap = [(counts[n], n, [n]) for n in used]
        heapq.heapify(heap)
        lengths = [0] * len(counts)
        tie = len(counts)
        while len(heap) > 1:
            a, b = heapq.heappop(heap), heapq.heappop(heap)
            for n in a[2] + b[2]:
                lengths[n] += 1
            tie += 1
            heapq.heappush(heap, (a[0] + b[0], tie, a[2] + b[2]))
        if max(lengths) <= limit:
            return lengths
        counts = [(c + 1) // 2 if c else 0 for c in counts]


FIXED_LH3_POSITION_LENGTHS = [2] * 1 + [4] * 2 + [5] * 3 + [6] * 7 + [7] * 18 + [8] * 47 + [9] * 50


def encode_lh3(data):
    items = []
    for value, distance in matches(data, 8192, 3, 256):
        if distance is None:
            items.append((value, None))
        else:
            items.append((256 + value - 3, distance - 1))
    bits = Bits()
    for start in range(0, len(items), 0xFFFF):
        block = items[start:start + 0xFFFF]
        c_counts, p_counts = [0] * 286, [0] * 128
        for code, position in block:
            c_counts[min(code, 285)] += 1
            if position is not None:
                p_counts[position >> 6] += 1
        bits.put(len(block), 16)
        c_used = [n for n in range(286) if c_counts[n]]
        if len(c_used) == 1:
            c_lengths = [0] * 286
            for _ in range(3):
                bits.put(0b10000, 5)
            bits.put(c_used[0], 9)
        else:
            c_lengths = huffman_lengths(c_counts, 16)
            for length in c_lengths:
                bits.put((0b10000 | (length - 1)) if length else 0, 5 if length else 1)
        p_lengths = huffman_lengths(p_counts, 15)
        fixed_cost = sum(c * l for c, l in zip(p_counts, FIXED_LH3_POSITION_LENGTHS))
        own_cost = sum(c * l for c, l in zip(p_counts, p_lengths)) + 128 * 4
        if fixed_cost <= own_cost:
            bits.put(0, 1)
            p_lengths = FIXED_LH3_POSITION_LENGTHS
        else:
            bits.put(1, 1)
            for length in p_lengths:
                bits.put(length, 4)
        c_codes, p_codes = canonical_codes(c_lengths), canonical_codes(p_lengths)
        for code, position in block:
            if c_codes:
                bits.put(*c_codes[min(code, 285)])
            if code >= 285:
                bits.put(code - 285, 8)
            if position is not None:
                bits.put(*p_codes[position >> 6])
                bits.put(position & 0x3F, 6)
    return bits.finish()


ENCODERS = {"lh0": lambda data: data, "lzs": encode_lzs, "lz5": encode_lz5, "lh1": encode_lh1, "lh2": encode_lh2,
            "lh3": encode_lh3}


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
