#!/usr/bin/env python3
"""Writes small Quattro Pro for Windows notebooks that use every record the viewer library reads.

Usage: make_qpro_notebooks.py FOLDER
       make_qpro_notebooks.py --large FILE CELLS   (one page of CELLS cells, 20 columns wide:
                                                    numbers, integers and labels, for timing)

Writes into FOLDER:
- formats.wb1: one page (version 0x1001) with a cell for every format type (general, fixed,
  scientific, currency, percent, comma, the date and time codes 5 to 13, user formats), a cell
  hidden by its format, labels with each alignment prefix, an INTEGER, a FORMULA, a column
  width record, a hidden column and a hidden row.
- pages.wb1: three named pages (version 0x1002) after an active range whose first page is 0,
  with cells on each, the second page holding a wide label that runs into the next column.
- attributes.wb1: shading, blends, text colours, fonts and borders on one page.
- protected.wb1: a page behind a PASSWORD record.
- values.wb1: two pages of labels, numbers and integers (negative ones too) without attribute
  records, the notebook the tests read with wks2csv as well.
"""
import os
import struct
import sys


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(version):
    return record(0, struct.pack("<H", version))


def cell_head(column, page, row, attribute):
    return struct.pack("<BBHH", column, page, row, attribute * 8)


def number(column, row, value, attribute=0, page=0, kind=14):
    return record(kind, cell_head(column, page, row, attribute) + struct.pack("<d", value))


def integer(column, row, value, attribute=0, page=0):
    return record(13, cell_head(column, page, row, attribute) + struct.pack("<H", value))


def label(column, row, text, prefix="'", attribute=0, page=0):
    return record(15, cell_head(column, page, row, attribute) + prefix.encode() + text.encode("cp1252") + b"\0")


def blank(column, row, attribute, page=0):
    return record(12, cell_head(column, page, row, attribute))


def attribute(format_byte, alignment=0, shading=0xFF, blend=0, text_colour=None, font=1, borders=0,
              border_left_top=0x33, border_right_bottom=0x33):
    text_byte = 0xFF if text_colour is None else (text_colour << 4) | blend
    if text_colour is None and blend:
        text_byte = (3 << 4) | blend
    return record(206, bytes([format_byte, alignment, shading, text_byte, font, borders, 0,
                              border_left_top, border_right_bottom, 0]))


def font(points, flags, face):
    return record(207, struct.pack("<HH", points, flags) + face.encode() + b"\0")


def user_format(number_, text):
    return record(230, struct.pack("<H", number_) + text.encode() + b"\0")


def page(index, name, cells, extra=b""):
    return (record(202, bytes([index])) + record(204, name.encode() + b"\0") + extra + b"".join(cells) +
            record(203))


def column_width(column, chars):
    return record(216, struct.pack("<HH", column, chars * 100))


def hidden(kind, indices, size=32):
    bits = bytearray(size)
    for i in indices:
        bits[i // 8] |= 1 << (i % 8)
    return record(kind, bytes(bits))


# Day serial numbers: 2000-01-01 is 36526; 0.75 is 18:00.
JAN_1_2000_6PM = 36526.75
FORMATS = [  # (format byte, alignment, value, kind): kind 14 NUMBER, 13 INTEGER, 16 FORMULA
    (0x00, 0, 3.5, 14), (0x00, 0, 42, 13), (0x12, 0, 3.14159, 14), (0x22, 0, 12345.678, 14),
    (0x32, 0, -1234.5, 14), (0x42, 0, 0.125, 14), (0x52, 0, -1234.5, 14), (0x65, 0, JAN_1_2000_6PM, 14),
    (0x66, 0, JAN_1_2000_6PM, 14), (0x67, 0, JAN_1_2000_6PM, 14), (0x68, 0, JAN_1_2000_6PM, 14),
    (0x69, 0, JAN_1_2000_6PM, 14), (0x6A, 0, JAN_1_2000_6PM, 14), (0x6B, 0, JAN_1_2000_6PM, 14),
    (0x6C, 0, JAN_1_2000_6PM, 14), (0x6D, 0, JAN_1_2000_6PM, 14), (0x71, 2, 1234.5, 14),
    (0x72, 3, JAN_1_2000_6PM, 14), (0x10, 0, 7, 16), (0x04, 0, 99, 14),
]


def formats_notebook():
    attributes = [attribute(f, align) for f, align, _, _ in FORMATS]
    cells = []
    for row, (_, _, value, kind) in enumerate(FORMATS):
        if kind == 13:
            cells.append(integer(1, row, int(value), row + 1))
        else:
            cells.append(number(1, row, value, row + 1, kind=kind))
        cells.append(label(0, row, "r%d" % (row + 1)))
    labels = len(FORMATS)
    cells += [label(0, labels, "left"), label(1, labels, "right", '"'), label(2, labels, "centre", "^"),
              label(3, labels, "hidden col"), label(0, labels + 1, "hidden row")]
    extra = column_width(1, 14) + hidden(222, [3]) + hidden(220, [labels + 1])
    return (bof(0x1001) + record(6, bytes(8)) + font(10, 0, "Arial") + b"".join(attributes) +
            user_format(1, "N9,990.00;N(9,990.00)") + user_format(2, "TDD Mon YYYY hh:mm AM/PM") +
            page(0, "Formats", cells, extra) + record(1))


def pages_notebook():
    first = [label(0, 0, "first page"), number(1, 1, 10.5), integer(0, 2, 7)]
    second = [label(0, 0, "a label wider than its column", "'", page=1), number(2, 1, 2.25, page=1)]
    third = [label(1, 1, "third page", page=2)]
    return (bof(0x1002) + record(6, bytes(8)) + page(0, "North", first) + page(1, "South", second) +
            page(2, "East", third) + record(1))


def attributes_notebook():
    attributes = [
        attribute(0x00, shading=0x46, blend=2),                      # blue and red halved: (127, 0, 127)
        attribute(0x00, shading=0x09, blend=1),                      # colour 1: yellow
        attribute(0x00, text_colour=4, font=2),                      # red bold text
        attribute(0x00, borders=0xFF, border_left_top=0x44, border_right_bottom=0x66),  # thick red/blue
        attribute(0x00, shading=0xFF),                               # no fill
    ]
    cells = [blank(1, 1, 1), blank(3, 1, 2), label(1, 3, "RED", attribute=3), blank(3, 3, 4), label(1, 5, "plain", attribute=5)]
    return (bof(0x1001) + font(10, 0, "Arial") + font(12, 1, "Arial") + b"".join(attributes) +
            page(0, "Colours", cells) + record(1))


def protected_notebook():
    return bof(0x1001) + record(75, b"\x12\x34") + page(0, "Secret", [label(0, 0, "secret")]) + record(1)


def values_notebook():
    first = [label(0, 0, "name"), label(1, 0, "amount"), label(0, 1, "apples"), number(1, 1, 12.25),
             label(0, 2, "pears"), integer(1, 2, 0xFFFB), label(0, 3, "plums"), integer(1, 3, 300),
             number(2, 4, -0.5), label(3, 5, "last")]
    second = [label(1, 1, "second", page=1), number(0, 2, 1e6, page=1), integer(2, 2, 65535, page=1)]
    return bof(0x1002) + record(6, bytes(8)) + page(0, "One", first) + page(1, "Two", second) + record(1)


def large_notebook(cells):
    records = []
    for i in range(cells):
        column, row = i % 20, i // 20
        if i % 3 == 0:
            records.append(label(column, row, "item %d" % i))
        elif i % 3 == 1:
            records.append(number(column, row, i * 1.25))
        else:
            records.append(integer(column, row, i % 30000))
    return bof(0x1002) + record(6, bytes(8)) + page(0, "Large", records) + record(1)


def main():
    if sys.argv[1] == "--large":
        with open(sys.argv[2], "wb") as out:
            out.write(large_notebook(int(sys.argv[3])))
        return
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in (("formats.wb1", formats_notebook()), ("pages.wb1", pages_notebook()),
                       ("attributes.wb1", attributes_notebook()), ("protected.wb1", protected_notebook()),
                       ("values.wb1", values_notebook())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
