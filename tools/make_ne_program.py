#!/usr/bin/env python3
"""Writes a small NE (16-bit Windows) library for the executable inspector's tests: two
segments, an entry table with moveable, placeholder and fixed bundles, resident and
non-resident names, two module references and resources (two string tables, an accelerator table,
a name table and a resource of a named type). Only the headers and tables are meant to be read;
the image does not run."""
import struct
import sys

SHIFT = 4


def counted(text):
    return bytes([len(text)]) + text.encode()


def names_table(entries):
    return b''.join(counted(name) + struct.pack('<H', ordinal) for name, ordinal in entries) + b'\0'


def string_block(strings):
    # Sixteen length-prefixed strings; missing ones are empty.
    return b''.join(counted(strings.get(i, '')) for i in range(16))


def main(out):
    resources = [
        # type, [(name or number, flags, data)]
        (0x8006, [(0x8001, 0x1030, string_block({0: 'First string', 1: 'Second string'})),
                  (0x8002, 0x1030, string_block({0: 'Sixteenth', 2: 'Eighteenth'}))]),
        (0x8009, [('MAINKEYS', 0x0030, struct.pack('<BHH', 0x80 | 0x08 | 0x01, 0x53, 100))]),
        (0x800F, [(0x8001, 0x0030, struct.pack('<HHH', 16, 0x8009, 0x8001) + b'\0MAINKEYS\0' +
                                   struct.pack('<HHH', 16, 0x8000 | 20, 0x8002) + b'\0SECOND\0\0\0' + struct.pack('<H', 0))]),
        ('CUSTOM', [('THING', 0x0050, b'custom resource bytes')]),
    ]

    mz = bytearray(0x80)
    mz[0:2] = b'MZ'
    struct.pack_into('<H', mz, 0x18, 0x40)  # relocations at 64: a new-header file
    ne_at = 0x80
    struct.pack_into('<I', mz, 0x3C, ne_at)

    segment_table_at = 0x40
    segments = 2
    resource_table_at = segment_table_at + 8 * segments

    # Resource table with its names after the type records.
    type_bytes = sum(8 + 12 * len(items) for _, items in resources) + 2
    name_blob = b''
    name_at = {}
    for type_id, items in resources:
        for name in [type_id] + [n for n, _, _ in items]:
            if isinstance(name, str) and name not in name_at:
                name_at[name] = 2 + type_bytes + len(name_blob)
                name_blob += counted(name)
    resource_table_size = 2 + type_bytes + len(name_blob) + 1

    resident_at = resource_table_at + resource_table_size
    resident = names_table([('PROBE16', 0), ('ALPHA', 1), ('BETA', 2)])
    module_refs_at = resident_at + len(resident)
    imported_at = module_refs_at + 4
    imported = b'\0' + counted('KERNEL') + counted('USER')
    module_refs = struct.pack('<HH', 1, 1 + 7)
    entry_at = imported_at + len(imported)
    entry = (bytes([4, 0xFF]) + b''.join(struct.pack('<BHBH', 0x01, 0x3FCD, 1, 0x10 * i) for i in range(4)) +
             bytes([3, 0]) +
             bytes([1, 2]) + struct.pack('<BH', 0x03 | (2 << 2), 0x0020) + b'\0')
    non_resident_at = ne_at + entry_at + len(entry)
    non_resident = names_table([('Probe sixteen-bit library', 0), ('GAMMA', 8)])
    data_at = (non_resident_at + len(non_resident) + 15) // 16 * 16

    blobs = b''

    def place(blob):
        nonlocal blobs
        offset = data_at + len(blobs)
        blobs += blob + b'\0' * ((-len(blob)) % 16)
        return offset >> SHIFT, (len(blob) + 15) >> SHIFT

    code_at, code_len = place(b'\xCB' * 16)
    data_seg_at, data_len = place(b'\0' * 32)
    segment_table = struct.pack('<HHHH', code_at, 16, 0x1050, 16) + struct.pack('<HHHH', data_seg_at, 32, 0x0021, 64)

    table = struct.pack('<H', SHIFT)
    for type_id, items in resources:
        table += struct.pack('<HHI', name_at[type_id] if isinstance(type_id, str) else type_id, len(items), 0)
        for name, flags, data in items:
            off, length = place(data)
            ident = name_at[name] if isinstance(name, str) else name
            table += struct.pack('<HHHHI', off, length, flags, ident, 0)
    table += struct.pack('<H', 0) + name_blob + b'\0'
    assert len(table) == resource_table_size

    ne = bytearray(0x40)
    ne[0:2] = b'NE'
    ne[2], ne[3] = 5, 10
    struct.pack_into('<HH', ne, 4, entry_at, len(entry))
    struct.pack_into('<H', ne, 12, 0x8000 | 0x0001)  # library, single data
    struct.pack_into('<HHHHHHHH', ne, 14, 2, 0x400, 0, 0x10, 1, 0, 2, segments)
    struct.pack_into('<HH', ne, 30, 2, len(non_resident))
    struct.pack_into('<HHHHH', ne, 34, segment_table_at, resource_table_at, resident_at, module_refs_at, imported_at)
    struct.pack_into('<I', ne, 44, non_resident_at)
    struct.pack_into('<HHH', ne, 48, 4, SHIFT, sum(len(items) for _, items in resources))
    ne[54] = 2  # Windows
    ne[62], ne[63] = 10, 3  # 3.10

    image = bytearray(mz) + ne + segment_table + table + resident + module_refs + imported + entry + non_resident
    image += b'\0' * (data_at - len(image)) + blobs
    open(out, 'wb').write(image)


if __name__ == '__main__':
    main(sys.argv[1])
