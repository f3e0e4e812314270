#!/usr/bin/env python3
"""Writes the word-processor fixtures of the document tests, following the layouts the viewer
reads: flat Word for DOS, Write, Word 1.x and 2.x, Word 6/95, WordPerfect 5.x and 6.x, Ami Pro
and Works files, and compound Word 97, Works and WordPerfect files (one with a looping sector
chain). Each fixture gets a .txt beside it with the text the viewer must extract (CR LF
paragraphs, UTF-8). Usage: make_document_fixtures.py <folder>
  or: make_document_fixtures.py --large-word97 <path> <megabytes>  (a fast-saved Word 97 file
      of that much text, for the benchmark)"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compound_file_writer as cfb  # noqa: E402


# The file format version of Word 97 files, which readers check.
WORD97_VERSION = 0x00C1
# Where a Word 97 header holds the length of the main text, in characters.
MAIN_TEXT_LENGTH = 76


def put(buffer, offset, fmt, value):
    struct.pack_into(fmt, buffer, offset, value)


def header(size, magic):
    data = bytearray(size)
    data[0:len(magic)] = magic
    return data


def word_dos(text, write_pages):
    """0x31 0xBE: text from 128 to the 32-bit end at 14; a page count at 96 makes it Write."""
    data = header(128, b"\x31\xBE")
    put(data, 14, "<I", 128 + len(text))
    put(data, 96, "<H", write_pages)
    return bytes(data) + text + b"\0" * 64


def word1(text):
    """0x9B 0xA5: start (16 bits) at 24, length = 32-bit value at 28 - 384."""
    data = header(384, b"\x9B\xA5")
    put(data, 24, "<H", 384)
    put(data, 28, "<I", 384 + len(text))
    return bytes(data) + text


def word2(text):
    data = header(400, b"\xDB\xA5")
    put(data, 24, "<H", 400)
    put(data, 28, "<I", 400 + len(text))
    return bytes(data) + text


def word6_fast_saved(pieces):
    """0xDC 0xA5 with the complex flag: an 8-bit piece table inside the document."""
    data = bytearray(1024)
    data[0:2] = b"\xDC\xA5"
    put(data, 10, "<H", 0x0004)
    body = b""
    offsets = []
    for piece in pieces:
        offsets.append(1024 + len(body))
        body += piece
    put(data, 24, "<I", 1024)
    put(data, 28, "<I", 1024 + len(body))
    # Pieces listed in reverse storage order: the table, not the file, gives reading order.
    order = list(reversed(range(len(pieces))))
    table = piece_table([(len(pieces[i]), offsets[i]) for i in order], 32)
    put(data, 352, "<I", 600)
    put(data, 356, "<I", len(table))
    data[600:600 + len(table)] = table
    return bytes(data) + body, b"".join(pieces[i] for i in order)


def piece_table(pieces, length_bits):
    """An entry 1 (skipped) then entry 2 with positions and 8-byte descriptors."""
    positions = [0]
    for count, _ in pieces:
        positions.append(positions[-1] + count)
    plc = struct.pack("<%dI" % len(positions), *positions)
    for _, offset in pieces:
        plc += struct.pack("<HIH", 0, offset, 0)
    length = struct.pack("<I" if length_bits == 32 else "<H", len(plc))
    return b"\x01" + struct.pack("<H", 3) + b"abc" + b"\x02" + length + plc


def word97_one_piece(text):
    """A fast-saved Word 97 file whose text is one 8-bit piece."""
    fib = bytearray(1024)
    fib[0:2] = b"\xEC\xA5"
    put(fib, 2, "<H", WORD97_VERSION)
    put(fib, 10, "<H", 0x0004 | 0x0200)
    put(fib, 24, "<I", 1024)
    put(fib, 28, "<I", 1024 + len(text))
    put(fib, MAIN_TEXT_LENGTH, "<I", len(text))
    table = piece_table([(len(text), 0x40000000 | (1024 * 2))], 32)
    put(fib, 418, "<I", 0)
    put(fib, 422, "<I", len(table))
    root = cfb.Storage("Root Entry")
    root.stream("WordDocument", bytes(fib) + text).stream("1Table", table)
    return cfb.write(root)


def large_word97(path, megabytes):
    """Numbered paragraphs up to the size, for the benchmark."""
    paragraphs = []
    size = 0
    number = 0
    while size < megabytes * 1024 * 1024:
        line = b"Paragraph %d of the benchmark document, with some ordinary words in it.\r" % number
        paragraphs.append(line)
        size += len(line)
        number += 1
    with open(path, "wb") as out:
        out.write(word97_one_piece(b"".join(paragraphs)))


def word97(fast_saved):
    """0xEC 0xA5 in a compound file; with fast save a piece table in 1Table: one 8-bit piece
    and one UTF-16 piece."""
    fib = bytearray(1024)
    fib[0:2] = b"\xEC\xA5"
    put(fib, 2, "<H", WORD97_VERSION)
    first = b"Hello from Word 97\r\x13 PAGE \x14" + b"1\x15 fields go\r"
    second = "Caf\u00e9 \u2603snow\r".encode("utf-16-le")
    text_start = 1024
    document = bytes(fib)
    if fast_saved:
        put(fib, 10, "<H", 0x0004 | 0x0200)
        compressed_at = text_start
        unicode_at = text_start + len(first)
        put(fib, 24, "<I", text_start)
        put(fib, 28, "<I", unicode_at + len(second))
        put(fib, MAIN_TEXT_LENGTH, "<I", len(first) + len(second) // 2)
        table = b"\0" * 16 + piece_table([(len(first), 0x40000000 | (compressed_at * 2)),
                                          (len(second) // 2, unicode_at)], 32)
        put(fib, 418, "<I", 16)
        put(fib, 422, "<I", len(table) - 16)
        document = bytes(fib) + first + second
        expected = "Hello from Word 97\r\n fields go\r\nCaf\u00e9 snow\r\n"
        root = cfb.Storage("Root Entry")
        root.stream("WordDocument", document).stream("1Table", table).stream("0Table", b"\xFF" * 64)
        root.storage("ObjectPool").stream("\x01CompObj", b"object")
        return cfb.write(root), expected
    put(fib, 24, "<I", text_start)
    put(fib, 28, "<I", text_start + len(first))
    put(fib, MAIN_TEXT_LENGTH, "<I", len(first))
    document = bytes(fib) + first
    root = cfb.Storage("Root Entry")
    root.stream("WordDocument", document).stream("0Table", b"\0" * 32)
    return cfb.write(root), "Hello from Word 97\r\n fields go\r\n"


def wordperfect(major, body):
    data = header(16, b"\xFFWPC")
    put(data, 4, "<I", 16)
    data[10] = major
    return bytes(data) + body


def wordperfect_document(major, body):
    """As a word processor writes it: product 1 (WordPerfect), file type 10 (a document), and
    for 6.x an empty index header between the prefix and the text."""
    index = struct.pack("<HH", 2, 0) + bytes(10) if major == 2 else b""
    data = header(16, b"\xFFWPC")
    put(data, 4, "<I", 16 + len(index))
    data[8] = 1
    data[9] = 10
    data[10] = major
    return bytes(data) + index + body


def works_flat(text):
    data = header(256, b"\x01\xFE\x0D\x4C")
    put(data, 34, "<I", 256)
    put(data, 38, "<I", 256 + len(text))
    return bytes(data) + text


def works_stream(text):
    stream = bytearray(256)
    put(stream, 34, "<I", 256)
    put(stream, 38, "<I", 256 + len(text))
    root = cfb.Storage("Root Entry")
    root.stream("MN0", bytes(stream) + text)
    return cfb.write(root)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    fixtures = {}
    fixtures["word_dos.doc"] = (word_dos(b"Word for DOS text\r\nsecond\x0cpage\xc4line\r\n", 0),
                                "Word for DOS text\r\nsecond\r\npage-line\r\n")
    fixtures["write.wri"] = (word_dos(b"Write\x07text\r\n", 3), "Write text\r\n")
    fixtures["word1.doc"] = (word1(b"Word one\r\nend\r\n"), "Word one\r\nend\r\n")
    fixtures["word2.doc"] = (word2(b"Word two \x13field\x15ok\x1e\r\n"), "Word two ok-\r\n")
    word6, order = word6_fast_saved([b"first piece ", b"second piece\r"])
    fixtures["word6_fast.doc"] = (word6, order.decode("latin-1").replace("\r", "\r\n"))
    fixtures["word97_fast.doc"] = word97(True)
    fixtures["word97_plain.doc"] = word97(False)
    # Text a peer reads the same way: no fields, no characters beyond Latin-1.
    fixtures["word97_oracle.doc"] = (word97_one_piece(b"An oracle paragraph.\rA second one, caf\xe9 au lait.\r"),
                                     "An oracle paragraph.\r\nA second one, caf\u00e9 au lait.\r\n")
    # 6.x: a fixed-length function F0 .. F0, a variable one D4 with length 8, 0x80 space, CC return.
    fixtures["wp6.wpd"] = (wordperfect(2, b"WP\xF0ab\xF0six\xD4\x01\x08\x00xxxx\x80line\xCCnext\x84end"),
                           "WPsix line\r\nnext-end")
    # 5.x: fixed C0 .. C0, variable D0 with its length, hard return 10, soft return 13 (standing
    # for the space where the line wrapped).
    fixtures["wp5.wp"] = (wordperfect(1, b"Five\xC0zz\xC0 \xD0\x01\x03\x00abcword\x0asoft\x0dwrap\xA0x"),
                          "Five word\r\nsoft wrap x")
    # Text a peer reads the same way: returns, soft returns and hyphens, no function codes.
    fixtures["wp5_peer.wp"] = (wordperfect_document(0, b"Five words here\x0asoft\x0dwrap line\x0a"),
                               "Five words here\r\nsoft wrap line\r\n")
    fixtures["wp6_peer.wpd"] = (wordperfect_document(2, b"Six\x80words\x80here\xCCnext\x84end\xCC"),
                                "Six words here\r\nnext-end\r\n")
    fixtures["amipro.sam"] = (b"[ver]\r\n\t4\r\n[sty]\r\n[edoc]\r\n@Body Text@Hello <+!>bold<-!> world <<x\r\n"
                              b"@Heading@Title\r\n",
                              "\r\nHello bold world <x\r\nTitle\r\n")
    fixtures["works.wps"] = (works_flat(b"Works text\r\nline\xca2\r\n"), "Works text\r\nline 2\r\n")
    fixtures["works_stream.wps"] = (works_stream(b"Works stream\r\n"), "Works stream\r\n")
    root = cfb.Storage("Root Entry")
    root.stream("PerfectOffice_MAIN", wordperfect(2, b"Compound\xCCperfect"))
    fixtures["compound.wpd"] = (cfb.write(root), "Compound\r\nperfect")
    looping = cfb.Storage("Root Entry")
    looping.stream("WordDocument", b"\xEC\xA5" + b"\0" * 6000)
    fixtures["looping_chain.doc"] = (cfb.write(looping, loop_stream="WordDocument"), None)

    for name, (data, expected) in fixtures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        if expected is not None:
            with open(os.path.join(folder, name + ".txt"), "wb") as out:
                out.write(expected.encode("utf-8"))


if __name__ == "__main__":
    if sys.argv[1] == "--large-word97":
        large_word97(sys.argv[2], int(sys.argv[3]))
    else:
        main(sys.argv[1])
