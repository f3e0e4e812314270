#!/usr/bin/python3
"""Writes a dBASE table with python3-dbf (character, numeric, date, logical and memo fields; the
second of three records deleted) to argv[1], then prints, as python3-dbfread reads it back, the
header facts (count, record length, year, month, day on the first line) and the lines the viewer
must show for the field table and the records."""
import datetime
import sys

import dbf
import dbfread

path = sys.argv[1]
table = dbf.Table(path, 'name C(20); count N(6,2); born D; ok L; notes M', codepage='cp1252')
table.open(dbf.READ_WRITE)
table.append(('Alice', 12.5, datetime.date(1990, 5, 17), True, 'first memo'))
table.append(('Bob', -3, datetime.date(2001, 1, 2), False, 'second'))
table.append(('Carol', 0, None, None, ''))
dbf.delete(table[1])
table.close()

read = dbfread.DBF(path, raw=True)
h = read.header
print(h.numrecords, h.recordlen, h.year + 1900, h.month, h.day)
print('#\tField Name\tType\tWidth\tDec')
for number, field in enumerate(read.fields, 1):
    print('%d\t%-10s\t%s\t%d\t%d' % (number, field.name, field.type, field.length, field.decimal_count))
live = iter(read.records)
assert len(read.deleted) == 1
for number in range(1, h.numrecords + 1):
    print('Data Record %d:' % number)
    if number == 2:
        continue
    for name, value in next(live).items():
        print('\t%-11s %s' % (name, value.decode('latin-1')))
