#!/usr/bin/env python3
"""Writes small 1-2-3, Symphony and Works worksheets for the sheet previewer's tests.

Usage: make_lotus_sheets.py OUTPUT_FOLDER [--big ROWS COLUMNS]

Files written:
  values.wk1      two-byte header: numbers, labels with every prefix, a formula with its cached
                  value, every format type and special code, a hidden cell, column widths
  extended.wr1    two-byte header with the extension marker and format extensions (one cell
                  hidden by mode 4), and a bare 0x5402 in a file without the marker (stray.wk1)
  works.wks       Works: format list, font list, compressed numbers, red negative currency
  books.wk3/.fm3  three sheets, the second hidden, format records with a repeat count, a
                  hidden column, compressed and extended numbers, error and not-available
                  cells, a formula string; its companion with fonts, row formats and colours
  styled.wk4      styles, fonts and a sheet name
  locked.wk3      a password record
  big.wk1         with --big: ROWS x COLUMNS numbers, for the benchmark

Every number is little-endian; a record is opcode, length, data.
"""
import os
import struct
import sys


def record(opcode, data=b""):
    return struct.pack("<HH", opcode, len(data)) + data


def fmt(kind, code):
    """Two-byte-header format byte: bits 4-6 type, bits 0-3 decimals or special code."""
    return (kind << 4) | code


def number(f, col, row, value):
    return record(0x000E, struct.pack("<BHHd", f, col, row, value))


def integer(f, col, row, value):
    return record(0x000D, struct.pack("<BHHh", f, col, row, value))


def label(f, col, row, text, prefix="'"):
    return record(0x000F, struct.pack("<BHH", f, col, row) + (prefix + text).encode("latin-1") + b"\0")


def formula(f, col, row, value):
    # The formula's own bytes follow the cached value; the reader never looks at them.
    return record(0x0010, struct.pack("<BHHdH", f, col, row, value, 3) + b"\x01\x02\x03")


def classic_header(last_col, last_row, version=0x0406):
    return record(0x0000, struct.pack("<H", version)) + record(0x0006, struct.pack("<HHHH", 0, 0, last_col, last_row))


def window_record(default_width):
    data = bytearray(32)
    struct.pack_into("<H", data, 6, default_width)
    return record(0x0007, bytes(data))


def values_wk1():
    out = classic_header(4, 9)
    out += window_record(9)
    out += record(0x0008, struct.pack("<HB", 1, 12))
    out += integer(fmt(7, 1), 0, 0, 42)
    out += number(fmt(0, 2), 1, 0, 3.14159)
    out += number(fmt(2, 2), 2, 0, -1234.5)
    out += number(fmt(3, 1), 3, 0, 0.125)
    out += number(fmt(4, 0), 4, 0, 1234567)
    out += label(fmt(7, 1), 0, 1, "Left", "'")
    out += label(fmt(7, 1), 1, 1, "Right", '"')
    out += label(fmt(7, 1), 2, 1, "Mid", "^")
    out += formula(fmt(0, 1), 3, 1, 7.25)
    out += number(fmt(1, 2), 4, 1, 12345.678)
    out += number(fmt(7, 9), 0, 2, 36526)
    out += number(fmt(7, 12), 1, 2, 0.5)
    out += number(fmt(7, 8), 2, 2, 0.75)
    out += number(fmt(7, 2), 3, 2, 36526)
    out += number(fmt(7, 6), 4, 2, 99)  # hidden
    out += label(fmt(7, 1), 0, 3, "A long label spills over")
    out += number(fmt(0, 2), 1, 4, -0.5)
    out += integer(fmt(7, 1), 0, 9, -7)
    return out + record(0x0001)


def extension(mode, kind, code, align, italic=False, bold=False):
    first = (mode & 7) | (0x10 if italic else 0) | (kind << 5)
    second = (align & 3) | ((code & 7) << 2) | (0x20 if bold else 0)
    return record(0x5402, bytes([first, second]))


def extended_wr1():
    out = record(0x0000, struct.pack("<H", 0x0600)) + record(0x5405) + record(0x0006, struct.pack("<HHHH", 0, 0, 2, 2))
    out += number(fmt(0, 2), 0, 0, 2.5) + extension(0, 5, 1, 0)  # TRUE
    out += number(fmt(0, 2), 1, 0, 36527) + extension(0, 6, 1, 1)  # Jan 2 2000, left
    out += number(fmt(0, 2), 2, 0, 8) + extension(4, 0, 2, 0)  # not shown
    out += number(fmt(0, 2), 0, 1, 1234.5)
    out += label(fmt(7, 1), 1, 1, "plain")
    return out + record(0x0001)


def stray_wk1():
    out = classic_header(1, 0)
    out += number(fmt(0, 2), 0, 0, 36527) + extension(0, 6, 1, 0)
    return out + record(0x0001)


def works_format(kind, code, align=0):
    word = (kind & 31) | ((code & 15) << 5) | ((align & 7) << 10)
    return record(0x545A, struct.pack("<HHHHH", word, 0x0001, 0, 0, 0))


def works_font(face, half_points, flags=0):
    data = struct.pack("<H", flags) + face.encode() + b"\0"
    data = data.ljust(36, b"\0") + struct.pack("<H", half_points)
    return record(0x5456, data)


def works_number(col, row, index, value):
    return record(0x000E, struct.pack("<HHHd", col, row, index, value))


def works_label(col, row, index, text):
    return record(0x000F, struct.pack("<HHH", col, row, index) + text.encode("cp1252") + b"\0")


def works_compressed(col, row, index, value):
    return record(0x545B, struct.pack("<HHHI", col, row, index, value))


def works_wks():
    out = record(0x00FF, b"\x04\x04") + record(0x0006, struct.pack("<HHHH", 0, 0, 3, 2))
    out += works_font("Arial", 20) + works_font("Courier New", 24, flags=1 | (6 << 4))
    out += works_format(0, 2)  # 0: fixed, 2 decimals
    out += works_format(13, 2)  # 1: currency, red when negative
    out += works_format(5, 1, align=2)  # 2: TRUE/FALSE, centred
    out += works_format(6, 1)  # 3: "Jan 2 2000"
    out += works_format(0, 0, align=3)  # 4: label right
    out += record(0x5466, struct.pack("<H", 300))
    out += works_number(0, 0, 0, 3.14159)
    out += works_number(1, 0, 1, -42.5)
    out += works_number(2, 0, 2, 0)
    out += works_number(3, 0, 3, 36527)
    out += works_label(0, 1, 4, "Works")
    out += works_compressed(1, 1, 0, (1234 << 2) | 2)  # integer 1234
    out += works_compressed(2, 1, 0, 0x40590000 | 1)  # 100.0 / 100
    out += works_label(3, 2, 0, "end")
    return out + record(0x0001)


def multi_header(signature, last_row, last_sheet, last_col, first_sheet=0):
    data = bytearray(26)
    data[0:2] = signature
    data[6] = first_sheet
    struct.pack_into("<H", data, 8, last_row)
    data[10] = last_sheet
    data[11] = last_col
    return record(0x0000, bytes(data))


def multi_place(row, sheet, col):
    return struct.pack("<HBB", row, sheet, col)


def extended_bytes(value):
    """An 80-bit extended value of a double, exact."""
    bits = struct.unpack("<Q", struct.pack("<d", value))[0]
    sign = bits >> 63
    exponent = (bits >> 52) & 0x7FF
    fraction = bits & ((1 << 52) - 1)
    if exponent == 0 and fraction == 0:
        return b"\0" * 8 + struct.pack("<H", sign << 15)
    mantissa = (1 << 63) | (fraction << 11)
    return struct.pack("<QH", mantissa, (sign << 15) | (exponent - 1023 + 16383))


def format_word(kind, code, parentheses=False, red=False, extra=0):
    return (kind << 4) | code | (0x200 if parentheses else 0) | (0x100 if red else 0) | extra


def format_row(sheet, row, words):
    """Sub-type 0: entries of a word, with a repeat count when given as (word, count)."""
    data = struct.pack("<BBH", sheet, 0, row)
    for entry in words:
        if isinstance(entry, tuple):
            word, count = entry
            data += struct.pack("<I", word | 0x80000000) + bytes([count])
        else:
            data += struct.pack("<I", entry)
    return record(0x0013, data)


def m_label(row, sheet, col, text, prefix="'"):
    return record(0x0016, multi_place(row, sheet, col) + (prefix + text).encode("latin-1") + b"\0")


def m_number(row, sheet, col, value, opcode=0x0017):
    return record(opcode, multi_place(row, sheet, col) + extended_bytes(value))


def m_compressed(row, sheet, col, value):
    return record(0x0018, multi_place(row, sheet, col) + struct.pack("<H", value))


def books_wk3():
    general = format_word(7, 1)
    out = multi_header(b"\x00\x10", 20, 2, 5)
    out += record(0x0006, bytes([0, 0, 0, 0, 9]))
    out += record(0x0007, bytes([0, 0, 0, 0, 1, 14]))
    out += record(0x0008, bytes([0, 0, 0, 0, 4]))
    out += record(0x0022, bytes([1]))
    out += format_row(0, 0, [format_word(0, 2), (general, 3), format_word(2, 2, parentheses=True)])
    out += format_row(0, 1, [(general, 5)])
    out += record(0x0013, struct.pack("<BBHHH", 0, 2, 2, 0, 1))  # row 2 copies row 1
    out += format_row(2, 0, [(format_word(4, 1), 2)])
    out += m_number(0, 0, 0, 1.5)
    out += m_compressed(0, 0, 1, 0x0014)  # 10
    out += m_compressed(0, 0, 2, 0xFFF3)  # -500
    out += m_number(0, 0, 3, 2.0, opcode=0x0019)
    out += m_number(0, 0, 4, 9.0)  # in the hidden column
    out += m_number(0, 0, 5, -3.25)
    out += m_label(1, 0, 0, "caf\x82", "'")
    out += m_label(1, 0, 1, "right", '"')
    out += record(0x0014, multi_place(1, 0, 2))
    out += record(0x0015, multi_place(1, 0, 3))
    out += record(0x001A, multi_place(2, 0, 0) + b"from formula\0")
    out += record(0x0017, multi_place(2, 0, 1) + struct.pack("<QH", 0xC000000000000000, 0xFFFF))  # NA
    out += record(0x0017, multi_place(2, 0, 2) + struct.pack("<QH", 0x8000000000000000, 0xFFFF))  # other
    out += m_label(0, 1, 0, "hidden sheet")
    out += m_number(0, 2, 0, -1234.5)
    out += m_label(1, 2, 1, "third")
    return out + record(0x0001)


def books_fm3():
    out = record(0x0000, bytes([0x07, 0x80, 0, 0, 0, 0]))
    out += record(0x00AE, b"\x00Arial\0") + record(0x00AE, b"\x01Courier New\0")
    out += record(0x00B1, struct.pack("<8H", 13, 16, 0, 0, 0, 0, 0, 0))
    out += record(0x00C3, struct.pack("<H", 0))
    entries = bytes([0, 0x09, 0x04, 0x00, 0x00]) + bytes([0, 0x00, 0x00, 0x07, 0x55])
    out += record(0x00C5, struct.pack("<HB", 0, 12) + entries + b"\0" * 6)
    return out + record(0x0001)


def locked_wk3():
    out = multi_header(b"\x00\x10", 1, 0, 1) + record(0x0002, b"\x01\x02\x03\x04")
    out += m_label(0, 0, 0, "secret")
    return out + record(0x0001)


def style_entry(number, font_id, horizontal=0, country=0):
    data = bytearray(15)
    data[0] = number
    struct.pack_into("<H", data, 1, font_id)
    data[6] = (horizontal & 3) << 2
    data[13] = country
    return bytes(data)


def styled_wk4():
    out = multi_header(b"\x02\x10", 3, 0, 2)
    font = struct.pack("<HHH", 0x0FF0, 1, 12) + b"\0" * 14 + bytes([0]) + b"Arial\0"
    out += record(0x001B, font)
    styles = struct.pack("<H", 0x0FE6) + b"\0" * 10 + style_entry(1, 1, horizontal=3) + style_entry(2, 0, country=14)
    out += record(0x001B, styles)
    out += record(0x001B, struct.pack("<HH", 14000, 0) + b"Budget\0")
    styled = 0x40000000
    out += format_row(0, 0, [format_word(0, 0, extra=styled | (1 << 14)), format_word(2, 2, extra=styled | (2 << 14)),
                             format_word(0, 1)])
    out += m_number(0, 0, 0, 7.0)
    out += m_number(0, 0, 1, -5.0)
    out += m_number(0, 0, 2, 2.25)
    out += m_label(2, 0, 0, "styled")
    return out + record(0x0001)


def big_wk1(rows, cols):
    parts = [classic_header(cols - 1, rows - 1)]
    for row in range(rows):
        for col in range(cols):
            parts.append(number(fmt(0, 2), col, row, row * 0.5 + col))
    parts.append(record(0x0001))
    return b"".join(parts)


def main(argv):
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    if len(argv) >= 5 and argv[2] == "--big":
        with open(os.path.join(folder, "big.wk1"), "wb") as out:
            out.write(big_wk1(int(argv[3]), int(argv[4])))
        return
    files = {
        "values.wk1": values_wk1(),
        "extended.wr1": extended_wr1(),
        "stray.wk1": stray_wk1(),
        "works.wks": works_wks(),
        "books.wk3": books_wk3(),
        "books.fm3": books_fm3(),
        "styled.wk4": styled_wk4(),
        "locked.wk3": locked_wk3(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv)
