#!/usr/bin/env python3
"""Writes small Windows metafiles, enhanced metafiles and clipboard files for the viewer library.

Usage: make_metafiles.py FOLDER

Every picture draws the same scene on a 1000 x 500 window, made of areas of one colour each so
that renderings can be compared by pixel: a red rectangle and an ellipse with black frames (the
Windows metafiles' ellipse is hollow, the enhanced one's blue without a frame), a
green triangle and a black line.

  shapes.wmf       the scene with its own window records, no placeable header
  placeable.wmf    the scene behind a placeable header, box (0, 0, 1000, 500)
  large.wmf        placeable, over 64 KB: a 24-bit picture of four quarters (red, blue, white,
                   black) stretched over the window, then the scene's triangle
  shapes.emf       the scene in an enhanced metafile of frame 0-200 x 0-100 pixels (96 dpi),
                   with the triangle filled from a path and a palette of 3 colours at its end
  text.clp         Windows 3.x clipboard file whose first format is text
  bitmap.clp       Windows 3.x: a palette of four colours, then an 8-bit bitmap of 4 x 2 pixels
  picture.clp      Windows 3.x: a metafile picture (MM_ANISOTROPIC) of the scene
  enhanced.clp     Windows NT: text (passed over), then the enhanced metafile of shapes.emf
"""
import os
import struct
import sys

RED, GREEN, BLUE, BLACK, WHITE = 0x0000FF, 0x00C000, 0xFF0000, 0x000000, 0xFFFFFF


def wmf_record(function, *words, tail=b""):
    params = struct.pack("<%dh" % len(words), *words) + tail
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def color_words(color):
    return (color & 0xFFFF) - (0x10000 if color & 0x8000 else 0), color >> 16


def wmf_scene(triangle=True, full=True):
    r = []
    r.append(wmf_record(0x0103, 8))  # MM_ANISOTROPIC
    r.append(wmf_record(0x020B, 0, 0))  # window origin (y, x)
    r.append(wmf_record(0x020C, 500, 1000))  # window extent (y, x)
    # Objects: 0 black pen of width 20, 1 null pen, 2 red brush, 3 hollow brush, 4 green brush,
    # 5 white brush.
    r.append(wmf_record(0x02FA, 0, 20, 0, *color_words(BLACK)))
    r.append(wmf_record(0x02FA, 5, 0, 0, *color_words(BLACK)))
    r.append(wmf_record(0x02FC, 0, *color_words(RED), 0))
    r.append(wmf_record(0x02FC, 1, *color_words(BLUE), 0))  # hollow
    r.append(wmf_record(0x02FC, 0, *color_words(GREEN), 0))
    r.append(wmf_record(0x02FC, 0, *color_words(WHITE), 0))
    if full:
        # A white ground over the whole window: renderers that fit what is drawn see the window.
        r.append(wmf_record(0x012D, 1))
        r.append(wmf_record(0x012D, 5))
        r.append(wmf_record(0x041B, 501, 1001, 0, 0))
        r.append(wmf_record(0x012D, 0))
        r.append(wmf_record(0x012D, 2))
        r.append(wmf_record(0x041B, 250, 450, 50, 50))  # rectangle: bottom, right, top, left
        r.append(wmf_record(0x012D, 3))
        r.append(wmf_record(0x0418, 250, 950, 50, 550))  # ellipse
    if triangle:
        r.append(wmf_record(0x012D, 1))
        r.append(wmf_record(0x012D, 4))
        r.append(wmf_record(0x0324, 3, 100, 450, 250, 300, 400, 450))  # polygon
    if full:
        r.append(wmf_record(0x012D, 0))
        r.append(wmf_record(0x0325, 3, 550, 450, 700, 320, 900, 450))  # polyline
    for index in range(6):
        r.append(wmf_record(0x01F0, index))
    return r


def wmf_file(records, objects=6):
    body = b"".join(records) + wmf_record(0x0000)
    largest = max(struct.unpack_from("<I", rec)[0] for rec in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, objects, largest, 0)
    return header + body


def placeable(box, inch, wmf):
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, *box, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", head):
        checksum ^= word
    return head + struct.pack("<H", checksum) + wmf


def quarters_dib(width, height):
    rows = b""
    for y in range(height):  # bottom row first
        top = y >= height // 2
        row = b""
        for x in range(width):
            left = x < width // 2
            color = (RED if left else BLUE) if top else (WHITE if left else BLACK)
            row += bytes((color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF))  # blue, green, red
        rows += row + b"\0" * ((4 - len(row) % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return header + rows


def large_wmf():
    dib = quarters_dib(160, 150)
    records = [wmf_record(0x0103, 8), wmf_record(0x020B, 0, 0), wmf_record(0x020C, 500, 1000)]
    # StretchDIB: rop (low, high), usage, source height, width, y, x, destination height, width, y, x.
    records.append(wmf_record(0x0F43, 0x0020, 0x00CC, 0, 150, 160, 0, 0, 500, 1000, 0, 0, tail=dib))
    records += wmf_scene(full=False)[3:]
    return placeable((0, 0, 1000, 500), 1440, wmf_file(records))


def emf_record(kind, payload):
    while len(payload) % 4:
        payload += b"\0"
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf_file():
    bounds = struct.pack("<iiii", 0, 0, -1, -1)
    r = []
    r.append(emf_record(17, struct.pack("<I", 8)))  # MM_ANISOTROPIC
    r.append(emf_record(9, struct.pack("<ii", 1000, 500)))  # window extent
    r.append(emf_record(11, struct.pack("<ii", 200, 100)))  # viewport extent
    r.append(emf_record(38, struct.pack("<IIiiI", 1, 0, 20, 0, BLACK)))  # pen 1
    r.append(emf_record(39, struct.pack("<IIII", 2, 0, RED, 0)))  # brush 2
    r.append(emf_record(39, struct.pack("<IIII", 3, 0, BLUE, 0)))  # brush 3
    r.append(emf_record(39, struct.pack("<IIII", 4, 0, GREEN, 0)))  # brush 4
    r.append(emf_record(37, struct.pack("<I", 0x80000008)))  # stock null pen
    r.append(emf_record(37, struct.pack("<I", 0x80000000)))  # stock white brush
    r.append(emf_record(43, struct.pack("<iiii", 0, 0, 1001, 501)))  # the white ground
    r.append(emf_record(37, struct.pack("<I", 1)))
    r.append(emf_record(37, struct.pack("<I", 2)))
    r.append(emf_record(43, struct.pack("<iiii", 50, 50, 450, 250)))  # rectangle
    r.append(emf_record(37, struct.pack("<I", 0x80000008)))  # stock null pen
    r.append(emf_record(37, struct.pack("<I", 3)))
    r.append(emf_record(42, struct.pack("<iiii", 550, 50, 950, 250)))  # ellipse
    r.append(emf_record(37, struct.pack("<I", 4)))
    # The triangle as a path: move, lines of 16-bit points, close, fill.
    r.append(emf_record(59, b""))
    r.append(emf_record(27, struct.pack("<ii", 100, 450)))
    r.append(emf_record(89, bounds + struct.pack("<Ihhhh", 2, 250, 300, 400, 450)))  # polylineto16
    r.append(emf_record(61, b""))
    r.append(emf_record(60, b""))
    r.append(emf_record(62, bounds))
    r.append(emf_record(37, struct.pack("<I", 1)))
    r.append(emf_record(87, bounds + struct.pack("<Ihhhhhh", 3, 550, 450, 700, 320, 900, 450)))  # polyline16
    for index in (1, 2, 3, 4):
        r.append(emf_record(40, struct.pack("<I", index)))
    palette = struct.pack("<4B4B4B", 255, 0, 0, 0, 0, 192, 0, 0, 0, 0, 255, 0)
    eof = emf_record(14, struct.pack("<II", 3, 16) + palette + struct.pack("<I", 20 + len(palette)))
    body = b"".join(r) + eof
    # 96 dpi reference: 1024 x 768 pixels on 271 x 203 mm.
    frame_mm = lambda px, mm, dev: round(px * mm * 100 / dev)
    header = struct.pack("<II", 1, 108) + struct.pack("<iiii", 0, 0, 199, 99)
    header += struct.pack("<iiii", 0, 0, frame_mm(200, 271, 1024), frame_mm(100, 203, 768))
    header += struct.pack("<IIII", 0x464D4520, 0x10000, 108 + len(body), len(r) + 2)
    header += struct.pack("<HHIII", 5, 0, 0, 0, 3)
    header += struct.pack("<iiii", 1024, 768, 271, 203) + struct.pack("<III", 0, 0, 0) + struct.pack("<ii", 271000, 203000)
    return header + body


def clp_windows3(formats):
    """formats: (id, data) in file order."""
    table_size = 4 + 89 * len(formats)
    entries, data, offset = b"", b"", table_size
    for format_id, payload in formats:
        entries += struct.pack("<HII", format_id, len(payload), offset) + b"\0" * 79
        data += payload
        offset += len(payload)
    return struct.pack("<HH", 0xC350, len(formats)) + entries + data


def clp_windows_nt(formats):
    table_size = 4 + 172 * len(formats)
    entries, data, offset = b"", b"", table_size
    for format_id, payload in formats:
        entries += struct.pack("<III", format_id, len(payload), offset) + b"\0" * 160
        data += payload
        offset += len(payload)
    return struct.pack("<HH", 0xC351, len(formats)) + entries + data


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    shapes = wmf_file(wmf_scene())
    emf = emf_file()
    palette = struct.pack("<HH", 0x300, 4) + bytes((10, 20, 30, 0, 200, 100, 50, 0, 0, 0, 255, 0, 255, 255, 0, 0))
    bitmap = struct.pack("<hhhhBBI", 0, 4, 2, 4, 1, 8, 0) + bytes((0, 1, 2, 3, 3, 2, 1, 0))
    files = {
        "shapes.wmf": shapes,
        "placeable.wmf": placeable((0, 0, 1000, 500), 1440, shapes),
        "large.wmf": large_wmf(),
        "shapes.emf": emf,
        "text.clp": clp_windows3([(1, b"Hello from the clipboard\r\n\0")]),
        "bitmap.clp": clp_windows3([(9, palette), (2, bitmap)]),
        "picture.clp": clp_windows3([(3, struct.pack("<hhhH", 8, 0, 0, 0) + shapes)]),
        "enhanced.clp": clp_windows_nt([(1, b"passed over\0"), (14, emf)]),
    }
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)


if __name__ == "__main__":
    main()
