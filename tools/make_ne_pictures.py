#!/usr/bin/env python3
"""Writes a small NE (16-bit Windows) image holding a bitmap resource and a cursor resource for
the resource viewer's screen tests. Only the headers and the resource table are filled in; the
image is not meant to run.

Bitmap 1: 40 x 30, 24 bits, four quadrants (top left red, top right green, bottom left blue,
bottom right yellow).
Cursor 1: 32 x 32, 1 bit, behind its hot spot (two 32-bit values, 5 and 7), four quadrants:
top left black, top right white, bottom left transparent, bottom right inverted."""
import struct
import sys

SHIFT = 4


def info_header(width, height, bits, colours):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 0, 0, colours, 0)


def bitmap():
    width, height = 40, 30
    rows = []
    for y in range(height):  # top row first; stored bottom-up
        row = b''
        for x in range(width):
            top, left = y < height // 2, x < width // 2
            red, green, blue = ((255, 0, 0) if left else (0, 160, 0)) if top else ((0, 0, 255) if left else (255, 255, 0))
            row += bytes([blue, green, red])
        rows.append(row + b'\0' * ((-len(row)) % 4))
    return info_header(width, height, 24, 0) + b''.join(reversed(rows))


def plane(bit):
    rows = []
    for y in range(32):
        value = 0
        for x in range(32):
            if bit(x, y):
                value |= 1 << (31 - x)
        rows.append(struct.pack('>I', value))
    return b''.join(reversed(rows))


def cursor():
    # AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1 XOR 1 inverted.
    mask = plane(lambda x, y: y >= 16)
    image = plane(lambda x, y: x >= 16)
    colours = struct.pack('<II', 0x000000, 0xFFFFFF)
    return struct.pack('<ii', 5, 7) + info_header(32, 64, 1, 2) + colours + image + mask


def main(out):
    resources = [(0x8002, bitmap()), (0x8001, cursor())]
    table_size = 2 + len(resources) * (8 + 12) + 2 + 1
    ne_at = 0x40
    table_at = ne_at + 0x40
    data_at = (table_at + table_size + 15) // 16 * 16

    blobs = b''
    table = struct.pack('<H', SHIFT)
    for type_id, blob in resources:
        offset = data_at + len(blobs)
        blobs += blob + b'\0' * ((-len(blob)) % 16)
        table += struct.pack('<HHI', type_id, 1, 0)
        table += struct.pack('<HHHHHH', offset >> SHIFT, (len(blob) + 15) >> SHIFT, 0x1C30, 0x8001, 0, 0)
    table += struct.pack('<H', 0) + b'\0'
    assert len(table) == table_size

    mz = bytearray(0x40)
    mz[0:2] = b'MZ'
    struct.pack_into('<H', mz, 0x18, 0x40)  # relocations at 64: a new-header file
    struct.pack_into('<I', mz, 0x3C, ne_at)
    ne = bytearray(0x40)
    ne[0:2] = b'NE'
    for field in (0x04, 0x26, 0x28, 0x2A):  # entry, resident names, module references, imported names
        struct.pack_into('<H', ne, field, table_at - ne_at + table_size)
    struct.pack_into('<H', ne, 0x22, table_at - ne_at + table_size)  # segment table (empty)
    struct.pack_into('<H', ne, 0x24, table_at - ne_at)  # resource table
    struct.pack_into('<I', ne, 0x2C, table_at + table_size)  # non-resident names
    ne[0x36] = 2  # Windows
    struct.pack_into('<H', ne, 0x3E, 0x030A)  # Windows 3.10
    image = bytes(mz) + bytes(ne) + table
    image += b'\0' * (data_at - len(image)) + blobs
    open(out, 'wb').write(image)


if __name__ == '__main__':
    main(sys.argv[1])
