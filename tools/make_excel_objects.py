#!/usr/bin/env python3
"""Writes a flat BIFF5 workbook whose worksheet holds a text box and a picture.

Usage: make_excel_objects.py FILE...   (the same bytes into each FILE: the tests' fixture
       lanvik32/sheets/tests/data/objects5.xls and the seed fuzz/corpus/excel_workbook_fuzz/objects5.xls)

The workbook: the globals (one FONT, one XF, one worksheet "Drawing"), then the worksheet with
the label "Figures" in A1, a text box from B3 to D7 (yellow fill, red outline, the text
"Boxed note" in one run of font 0) and a picture from the middle of F3 to H8: an IMDATA record
in Windows metafile format whose records fill their window green, split over a CONTINUE record.
Spreadsheet programs of today no longer write these objects into BIFF5 files.
"""
import struct
import sys


def record(opcode, data=b""):
    return struct.pack("<HH", opcode, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HH", 0x0500, kind) + bytes(4))


EOF = record(0x000A)


def obj_head(kind, anchor, fill, line):
    """The common part of an OBJ record up to its frame style: count, type, id, flags, the
    anchor (column, x offset in 1/1024, row, y offset in 1/256, for both corners), no macro,
    six unused bytes, back and fore colour, pattern (1 solid), automatic fill, line colour,
    style (0 solid), weight, automatic line, frame style."""
    data = struct.pack("<IHHH", 1, kind, 1, 0) + struct.pack("<8H", *anchor) + struct.pack("<H", 0) + bytes(6)
    return data + bytes([1, fill, 1, 0, line, 0, 1, 0]) + struct.pack("<H", 0)


def text_box(anchor, fill, line, text):
    runs = struct.pack("<HHI", 0, 0, 0)
    data = obj_head(6, anchor, fill, line) + struct.pack("<H", len(text)) + bytes(16)
    data += struct.pack("<H", len(runs)) + bytes(6) + text + (b"\0" if len(text) % 2 else b"") + runs
    return record(0x005D, data)


def green_metafile():
    """A Windows metafile: the window (0, 0)-(100, 100), a green brush, no pen, a rectangle
    over the window."""
    def meta(function, *words):
        return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *words)
    records = meta(0x020B, 0, 0)                                 # SetWindowOrg (y, x)
    records += meta(0x020C, 100, 100)                            # SetWindowExt (y, x)
    records += meta(0x02FC, 0, 0xFF00, 0x0000, 0)                # CreateBrushIndirect: solid, RGB(0, 255, 0)
    records += meta(0x012D, 0)                                   # SelectObject 0
    records += meta(0x02FA, 5, 0, 0, 0, 0)                       # CreatePenIndirect: PS_NULL
    records += meta(0x012D, 1)                                   # SelectObject 1
    records += meta(0x041B, 101, 101, 0, 0)                      # Rectangle (bottom, right, top, left)
    records += struct.pack("<IH", 3, 0)                          # EOF
    size = (18 + len(records)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size, 2, 8, 0)
    return header + records


def picture(anchor):
    obj = record(0x005D, obj_head(8, anchor, 0, 0) + struct.pack("<H", 2) + bytes(16))
    # A 16-bit picture header (MM_ANISOTROPIC, no extents, no handle), then the metafile.
    body = struct.pack("<HHHH", 8, 0, 0, 0) + green_metafile()
    imdata = struct.pack("<HHI", 2, 1, len(body)) + body
    half = len(imdata) // 2
    return obj + record(0x007F, imdata[:half]) + record(0x003C, imdata[half:])


def workbook():
    font = record(0x0031, struct.pack("<HHH", 200, 0, 0x7FFF) + struct.pack("<HHBBBB", 400, 0, 0, 0, 0, 0)
                  + bytes([5]) + b"Arial")
    xf = record(0x00E0, bytes(16))
    name = b"Drawing"
    head = bof(0x0005) + font + xf
    sheet_position = len(head) + 4 + 7 + len(name) + len(EOF)
    boundsheet = record(0x0085, struct.pack("<I", sheet_position) + bytes([0, 0, len(name)]) + name)
    label = record(0x0204, struct.pack("<HHHH", 0, 0, 0, 7) + b"Figures")
    dimensions = record(0x0200, struct.pack("<HHHHH", 0, 20, 0, 10, 0))
    body = bof(0x0010) + dimensions + label
    body += text_box((1, 0, 2, 0, 3, 0, 6, 0), 5, 2, b"Boxed note")
    body += picture((5, 512, 2, 0, 7, 0, 7, 128))
    return head + boundsheet + EOF + body + EOF


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data = workbook()
    for path in sys.argv[1:]:
        with open(path, "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
