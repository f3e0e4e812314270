#!/usr/bin/python3
"""Writes the test workbook with xlwt (BIFF8), or prints xlrd's reading of a workbook.

  xls_fixture.py write PATH   a workbook of three worksheets: numbers as RK and as doubles, over
                              1,500 shared strings (the table continues over several CONTINUE
                              records, some strings split in the middle, some 16-bit), a hidden
                              column, a hidden worksheet and a wide column
  xls_fixture.py cells PATH   one line per sheet: "sheet<TAB>index<TAB>name<TAB>visibility", then
                              per cell "cell<TAB>row<TAB>col<TAB>type<TAB>value" (numbers in repr)
  xls_fixture.py text PATH    the text of the visible worksheets in fixed character columns:
                              column widths in whole characters (default 10, 0 when hidden),
                              numbers right-aligned in "General" form, texts left-aligned
"""
import sys


def write(path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    first = book.add_sheet("Zahlen und Wörter")
    for row in range(40):
        first.write(row, 0, row * 3)              # small integers: RK
        first.write(row, 1, row + 0.25)           # doubles: RK with the 0.01 flag or NUMBER
        first.write(row, 2, "Zeile %d Ünïcödé €" % row)
        first.write(row, 3, 1234567.891 * (row - 20))
    first.col(2).width = 256 * 24
    first.col(4).hidden = True
    first.write(0, 4, "never shown")
    hidden = book.add_sheet("Versteckt")
    hidden.write(0, 0, "hidden sheet")
    hidden.visibility = 1
    strings = book.add_sheet("Strings")
    for row in range(1500):
        strings.write(row, 0, ("string number %04d " % row) + ("x" * (row % 37)))
        if row % 100 == 0:
            strings.write(row, 1, "\u0416\u0438\u0437\u043d\u044c %d" % row)
    book.save(path)


def cells(path):
    import xlrd
    # 8-bit strings (BIFF7 and before) in the Windows Western code page, whatever CODEPAGE says:
    # one writer marks its BIFF7 files UTF-16.
    book = xlrd.open_workbook(path, encoding_override="cp1252")
    for index, sheet in enumerate(book.sheets()):
        print("sheet\t%d\t%s\t%d" % (index, sheet.name, sheet.visibility))
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
                print("cell\t%d\t%d\t%d\t%s" % (row, col, cell.ctype, value))


def general(value):
    text = "%f" % value
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def text(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    out = []
    for sheet in book.sheets():
        if sheet.visibility != 0:
            continue
        widths = []
        for col in range(256):
            info = sheet.colinfo_map.get(col)
            if info is None:
                widths.append(sheet.defcolwidth if sheet.defcolwidth is not None else 10)
            else:
                widths.append(0 if info.hidden else info.width >> 8)
        offsets = [0]
        for width in widths:
            offsets.append(offsets[-1] + width)
        for row in range(sheet.nrows):
            line = [" "] * (offsets[sheet.ncols] + 10)
            held = False
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype == xlrd.XL_CELL_EMPTY or widths[col] == 0:
                    continue
                held = True
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    shown = general(cell.value)
                    start = offsets[col] + max(0, widths[col] - len(shown)) if len(shown) <= widths[col] else offsets[col]
                else:
                    shown = cell.value
                    start = offsets[col]
                for i, ch in enumerate(shown):
                    if start + i < len(line):
                        line[start + i] = ch
            if held:
                out.append("".join(line).rstrip(" ") + "\r\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    {"write": write, "cells": cells, "text": text}[sys.argv[1]](sys.argv[2])
