#!/usr/bin/env python3
"""Writes a small Windows bitmap font file (.fon: an NE library holding a font directory and one
FNT 2.0 raster font) for the font viewer's and resource viewer's tests. The face is "Harrowbit",
16 pixels high, characters 32 to 126, each glyph an outlined box with a diagonal, so only its
metrics matter."""
import struct
import sys

FACE = b'Harrowbit'
FIRST, LAST, WIDTH, HEIGHT = 32, 126, 8, 16
SHIFT = 4


def fnt():
    count = LAST - FIRST + 1
    table_size = (count + 1) * 4
    bits_at = 118 + table_size
    glyph = bytes([0xFF] + [0x81 | (0x80 >> (row % 8)) for row in range(1, HEIGHT - 1)] + [0xFF])
    bits = glyph * count
    face_at = bits_at + len(bits)
    size = face_at + len(FACE) + 1
    header = struct.pack('<HI60sHHHHHHHBBBHBHHBHHBBBBHIIII', 0x200, size, b'Harrowgleam test font', 0, 12, 96, 96,
                         13, 0, 0, 0, 0, 0, 400, 0, WIDTH, HEIGHT, 0x31, WIDTH, WIDTH, FIRST, LAST, ord('?') - FIRST,
                         0, WIDTH // 8 * count, 0, face_at, 0, bits_at)
    header += b'\0'  # reserved
    assert len(header) == 118
    table = b''.join(struct.pack('<HH', WIDTH, bits_at + i * HEIGHT) for i in range(count))
    table += struct.pack('<HH', WIDTH, bits_at)  # the sentinel entry
    return header + table + bits + FACE + b'\0'


def main(out):
    font = fnt()
    directory = struct.pack('<HH', 1, 1) + font[:113] + b'\0' + FACE + b'\0'
    resources = [(0x8007, 0x8001, 0x0C50, directory), (0x8008, 0x8001, 0x1C30, font)]

    mz = bytearray(0x80)
    mz[0:2] = b'MZ'
    struct.pack_into('<H', mz, 0x18, 0x40)
    ne_at = 0x80
    struct.pack_into('<I', mz, 0x3C, ne_at)
    resource_table_at = 0x40
    table_size = 2 + sum(8 + 12 for _ in resources) + 2
    resident_at = resource_table_at + table_size
    resident = bytes([len(FACE)]) + FACE + b'\0\0' + b'\0'
    rest_at = resident_at + len(resident)
    entry = b'\0'
    non_resident_name = b'FONTRES 100,96,96 : Harrowbit 12'
    non_resident = bytes([len(non_resident_name)]) + non_resident_name + b'\0\0' + b'\0'
    non_resident_at = ne_at + rest_at + len(entry)
    data_at = (non_resident_at + len(non_resident) + 15) // 16 * 16

    blobs = b''
    table = struct.pack('<H', SHIFT)
    for type_id, ident, flags, data in resources:
        offset = data_at + len(blobs)
        blobs += data + b'\0' * ((-len(data)) % 16)
        table += struct.pack('<HHI', type_id, 1, 0)
        table += struct.pack('<HHHHI', offset >> SHIFT, (len(data) + 15) >> SHIFT, flags, ident, 0)
    table += struct.pack('<H', 0)
    assert len(table) == table_size

    ne = bytearray(0x40)
    ne[0:2] = b'NE'
    ne[2], ne[3] = 5, 10
    struct.pack_into('<HH', ne, 4, rest_at, len(entry))
    struct.pack_into('<H', ne, 12, 0x8000)
    struct.pack_into('<HH', ne, 30, 0, len(non_resident))
    struct.pack_into('<HHHHH', ne, 34, resource_table_at, resource_table_at, resident_at, rest_at, rest_at)
    struct.pack_into('<I', ne, 44, non_resident_at)
    struct.pack_into('<HHH', ne, 48, 0, SHIFT, len(resources))
    ne[54] = 2
    ne[62], ne[63] = 0, 3

    image = bytearray(mz) + ne + table + resident + entry + non_resident
    image += b'\0' * (data_at - len(image)) + blobs
    open(out, 'wb').write(image)


if __name__ == '__main__':
    main(sys.argv[1])
