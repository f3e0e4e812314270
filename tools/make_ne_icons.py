#!/usr/bin/env python3
"""Writes a small NE (16-bit Windows) image holding the icon groups of the given .ico files:
group i+1 numbered, or named when a name is given as NAME=file.ico. Only the headers a resource
reader needs are filled in; the image is not meant to run."""
import struct
import sys


def read_ico(path):
    data = open(path, 'rb').read()
    _, kind, count = struct.unpack_from('<HHH', data, 0)
    assert kind == 1
    images = []
    for i in range(count):
        w, h, colors, _, planes, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        images.append(((w, h, colors, planes, bits, size), data[offset:offset + size]))
    return images


def main(out, specs):
    shift = 4
    groups = []  # (name or number, [(entry, data, icon id)])
    icon_id = 1
    for number, spec in enumerate(specs, 1):
        name, _, path = spec.rpartition('=')
        images = []
        for entry, data in read_ico(path):
            images.append((entry, data, icon_id))
            icon_id += 1
        groups.append((name or number, images))

    icons = [(i, d) for _, images in groups for (_, d, i) in images]
    directories = []
    for name, images in groups:
        d = struct.pack('<HHH', 0, 1, len(images))
        for (w, h, colors, planes, bits, size), _, i in images:
            d += struct.pack('<BBBBHHIH', w, h, colors, 0, planes, bits, size, i)
        directories.append((name, d))

    # Resource table: shift, TYPEINFO for icons, for groups, end, then the names.
    names = b''
    names_at = 2 + (8 + 12 * len(icons)) + (8 + 12 * len(directories)) + 2
    name_offsets = {}
    for name, _ in directories:
        if isinstance(name, str):
            name_offsets[name] = names_at + len(names)
            names += bytes([len(name)]) + name.encode()
    table_size = names_at + len(names) + 1

    ne_at = 0x40
    table_at = ne_at + 0x40
    data_at = (table_at + table_size + 15) // 16 * 16

    blobs = b''
    def place(blob):
        nonlocal blobs
        offset = data_at + len(blobs)
        blobs += blob + b'\0' * ((-len(blob)) % 16)
        return offset >> shift, (len(blob) + 15) >> shift

    table = struct.pack('<H', shift)
    table += struct.pack('<HHI', 0x8003, len(icons), 0)
    for i, d in icons:
        off, length = place(d)
        table += struct.pack('<HHHHHH', off, length, 0x1C30, 0x8000 | i, 0, 0)
    table += struct.pack('<HHI', 0x800E, len(directories), 0)
    for name, d in directories:
        off, length = place(d)
        ident = name_offsets[name] if isinstance(name, str) else 0x8000 | name
        table += struct.pack('<HHHHHH', off, length, 0x1C30, ident, 0, 0)
    table += struct.pack('<H', 0) + names + b'\0'
    assert len(table) == table_size

    mz = bytearray(0x40)
    mz[0:2] = b'MZ'
    struct.pack_into('<I', mz, 0x3C, ne_at)
    ne = bytearray(0x40)
    ne[0:2] = b'NE'
    struct.pack_into('<H', ne, 0x24, table_at - ne_at)  # resource table
    struct.pack_into('<H', ne, 0x26, table_at - ne_at + table_size)  # resident names follow it
    image = bytes(mz) + bytes(ne) + table
    image += b'\0' * (data_at - len(image)) + blobs
    open(out, 'wb').write(image)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
