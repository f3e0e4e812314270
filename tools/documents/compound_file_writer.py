"""A small writer of compound files (version 3, 512-byte sectors) for test fixtures.

Every stream is padded to the mini-stream cutoff, so all of them live in regular sectors and
no mini stream is needed. Siblings are chained to the right in the format's name order.
"""
import struct

SECTOR = 512
FREE, END, FAT_SECTOR, DIFAT_SECTOR = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC
NO_ENTRY = 0xFFFFFFFF
MINI_CUTOFF = 4096


def _name_key(name):
    return (len(name), name.upper())


class Storage:
    def __init__(self, name):
        self.name = name
        self.children = []  # (name, bytes) for streams, Storage for storages

    def stream(self, name, data):
        self.children.append((name, data))
        return self

    def storage(self, name):
        child = Storage(name)
        self.children.append(child)
        return child


def write(root_children, loop_stream=None):
    """The file's bytes. root_children: a Storage named "Root Entry". loop_stream: the name of
    a stream whose third sector points back to its first (a damaged FAT)."""
    entries = []  # dicts in directory order

    def add(node, is_storage):
        index = len(entries)
        entries.append({"node": node, "storage": is_storage, "left": NO_ENTRY, "right": NO_ENTRY,
                        "child": NO_ENTRY, "start": END, "size": 0})
        return index

    def add_children(storage, parent_index):
        kids = []
        for child in storage.children:
            if isinstance(child, Storage):
                index = add(child, True)
                kids.append((child.name, index))
                add_children(child, index)
            else:
                kids.append((child[0], add(child, False)))
        kids.sort(key=lambda kid: _name_key(kid[0]))
        if kids:
            entries[parent_index]["child"] = kids[0][1]
            for (_, a), (_, b) in zip(kids, kids[1:]):
                entries[a]["right"] = b

    add_children(root_children, add(root_children, True))

    sectors = []
    fat = []

    def place(data):
        count = (len(data) + SECTOR - 1) // SECTOR
        start = len(sectors)
        for i in range(count):
            sectors.append(data[i * SECTOR:(i + 1) * SECTOR].ljust(SECTOR, b"\0"))
            fat.append(start + i + 1 if i + 1 < count else END)
        return start, count

    for entry in entries:
        if entry["storage"]:
            continue
        name, data = entry["node"]
        data = data.ljust(MINI_CUTOFF, b"\0")
        entry["start"], count = place(data)
        entry["size"] = len(data)
        if name == loop_stream:
            fat[entry["start"] + 2] = entry["start"]

    directory = b""
    for entry in entries:
        name = entry["node"].name if entry["storage"] else entry["node"][0]
        encoded = name.encode("utf-16-le") + b"\0\0"
        kind = 5 if entry is entries[0] else (1 if entry["storage"] else 2)
        directory += struct.pack("<64sHBBIII16sIQQIII", encoded, len(encoded), kind, 1, entry["left"],
                                 entry["right"], entry["child"], b"\0" * 16, 0, 0, 0, entry["start"],
                                 entry["size"], 0)
    while len(directory) % SECTOR:
        directory += struct.pack("<64sHBBIII16sIQQIII", b"", 0, 0, 0, NO_ENTRY, NO_ENTRY, NO_ENTRY,
                                 b"\0" * 16, 0, 0, 0, 0, 0, 0)
    directory_start, _ = place(directory)

    # FAT sectors describe themselves too, and the DIFAT sectors that list FAT sectors past the
    # header's 109.
    per_sector = SECTOR // 4
    fat_sectors, difat_sectors = 1, 0
    while True:
        difat_sectors = max(0, -(-(fat_sectors - 109) // (per_sector - 1)))
        if len(sectors) + fat_sectors + difat_sectors <= fat_sectors * per_sector:
            break
        fat_sectors += 1
    fat_start = len(sectors)
    difat_start = fat_start + fat_sectors
    fat += [FAT_SECTOR] * fat_sectors + [DIFAT_SECTOR] * difat_sectors
    fat += [FREE] * (fat_sectors * per_sector - len(fat))
    fat_bytes = struct.pack("<%dI" % len(fat), *fat)
    for i in range(fat_sectors):
        sectors.append(fat_bytes[i * SECTOR:(i + 1) * SECTOR])
    fat_numbers = [fat_start + i for i in range(fat_sectors)]
    rest = fat_numbers[109:]
    for i in range(difat_sectors):
        listed = rest[i * (per_sector - 1):(i + 1) * (per_sector - 1)]
        listed += [FREE] * (per_sector - 1 - len(listed))
        following = difat_start + i + 1 if i + 1 < difat_sectors else END
        sectors.append(struct.pack("<%dI" % per_sector, *(listed + [following])))

    difat = fat_numbers[:109] + [FREE] * (109 - min(109, fat_sectors))
    header = struct.pack("<8s16sHHHHH6sIIIIIIIII", bytes.fromhex("D0CF11E0A1B11AE1"), b"\0" * 16, 0x3E, 3,
                         0xFFFE, 9, 6, b"\0" * 6, 0, fat_sectors, directory_start, 0, MINI_CUTOFF, END, 0,
                         difat_start if difat_sectors else END, difat_sectors)
    header += struct.pack("<109I", *difat)
    return header.ljust(SECTOR, b"\0") + b"".join(sectors)
