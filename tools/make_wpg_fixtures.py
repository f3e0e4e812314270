#!/usr/bin/env python3
"""WordPerfect graphics fixtures (versions 1 and 2) for the viewer library's tests.

Usage: make_wpg_fixtures.py OUTPUT_FOLDER
       make_wpg_fixtures.py --records N OUTPUT_FILE   (a large WPG 2 file for the benchmark)

Each picture shows one kind of content: lines and polygons, curves, ellipses and arcs, text,
pattern brushes, gradients, bitmap records (which the viewer skips), plus the damaged files the
tests refuse. Coordinates are in file units with y pointing up.
"""
import os
import struct
import sys


def header(major):
    # 0xFF 'WPC', first record at 16, product 1, file type 22 (graphics), version, no key.
    return b"\xffWPC" + struct.pack("<IBBBBHH", 16, 1, 22, major, 0, 0, 0)


def var_length(value):
    if value < 0xFF:
        return bytes([value])
    if value < 0x8000:
        return b"\xff" + struct.pack("<H", value)
    return b"\xff" + struct.pack("<HH", 0x8000 | (value >> 16), value & 0xFFFF)


def s16(*values):
    return struct.pack("<%dh" % len(values), *values)


def u16(*values):
    return struct.pack("<%dH" % len(values), *values)


# ---- WPG 1 ----

def record1(kind, data=b""):
    return bytes([kind]) + var_length(len(data)) + data


def wpg1(width, height, body):
    start = record1(15, bytes([1, 0]) + u16(width, height))
    return header(1) + start + b"".join(body) + record1(16)


def fill1(style, color):
    return record1(1, bytes([style, color]))


def line_attr1(style, color, width=1):
    return record1(2, bytes([style, color]) + u16(width))


def line1(x1, y1, x2, y2):
    return record1(5, u16(x1, y1, x2, y2))


def polyline1(points, polygon=False):
    data = u16(len(points)) + b"".join(s16(x, y) for x, y in points)
    return record1(8 if polygon else 6, data)


def ellipse1(cx, cy, rx, ry, start=0, end=360, flags=1):
    return record1(9, s16(cx, cy, rx, ry, 0, start, end, flags))


def color_map1(colors):
    return record1(14, u16(0, len(colors)) + b"".join(bytes(c) for c in colors))


def curve1(nodes):
    return record1(19, b"\0\0\0\0" + u16(len(nodes)) + b"".join(s16(*n) for n in nodes))


def bitmap1(width, height):
    # Bitmap type 1: width, height, depth, resolution, then run-length rows; the viewer skips it.
    rows = b"".join(b"\x80\xff" * 1 for _ in range(height))
    return record1(11, u16(width, height, 1, 75, 75) + rows)


# ---- WPG 2 ----

def record2(kind, data=b"", klass=1):
    return bytes([klass, kind]) + var_length(0) + var_length(len(data)) + data


def wpg2(x1, y1, x2, y2, body, precision=0):
    corners = struct.pack("<4i", *(v << 16 for v in (x1, y1, x2, y2))) if precision else s16(x1, y1, x2, y2)
    # The viewport, then the picture's own corners (the same here).
    start = record2(1, u16(1200, 1200) + bytes([precision]) + corners + corners)
    return header(2) + start + b"".join(body) + record2(2)


FILLED, CLOSED, FRAMED, WINDING = 0x20, 0x40, 0x80, 0x10


def attributes(shape=0, scale=None, translate=None):
    flags = 0
    extra = b""
    if scale is not None:
        flags |= 0x08
        extra += struct.pack("<ii", int(scale[0] * 65536), int(scale[1] * 65536))
    if translate is not None:
        flags |= 0x02
        extra += s16(0, translate[0], 0, 0, translate[1], 0)
    return bytes([flags, shape]) + extra


def coords(precision, *values):
    if precision:
        return struct.pack("<%di" % len(values), *(v << 16 for v in values))
    return s16(*values)


def pen_color(r, g, b):
    return record2(37, bytes([r, g, b, 0]))


def pen_size(width):
    return record2(43, s16(width, width))


def pen_style(index):
    return record2(41, u16(index))


def brush_color(r, g, b, klass=1):
    return record2(49, bytes([0, r, g, b, 0]), klass)


def brush_colors(kind, colors):
    return record2(49, bytes([kind]) + u16(len(colors)) + b"".join(bytes([r, g, b, 0]) for r, g, b in colors))


def brush_back(r, g, b):
    return record2(51, bytes([r, g, b, 0]))


def brush_pattern(number):
    return record2(53, u16(number))


def brush_gradient(angle, ref_x, ref_y):
    return record2(47, struct.pack("<i", int(angle * 65536)) + u16(ref_x, ref_y))


def polyline2(points, shape=0, precision=0, **kw):
    data = attributes(shape, **kw) + u16(len(points)) + b"".join(coords(precision, x, y) for x, y in points)
    return record2(21, data)


def polycurve2(nodes, shape=0, precision=0):
    data = attributes(shape) + u16(len(nodes)) + b"".join(coords(precision, *n) for n in nodes)
    return record2(23, data)


def rectangle2(x1, y1, x2, y2, rx=0, ry=0, shape=FILLED | CLOSED | FRAMED, precision=0, **kw):
    return record2(24, attributes(shape, **kw) + coords(precision, x1, y1, x2, y2, rx, ry))


def arc2(cx, cy, rx, ry, start, end, arc_type=0, shape=FILLED | CLOSED | FRAMED, precision=0):
    data = attributes(shape) + coords(precision, cx, cy, rx, ry, *start, *end) + u16(arc_type)
    return record2(25, data)


def text_block2(x1, y1, x2, y2):
    return record2(29, attributes() + s16(x1, y1, x2, y2))


def font_size_code(points):
    # 0xD4 0x1B: the size in 1/3600 inch at offset 10 of a 14-byte function.
    function = bytes([0xD4, 0x1B]) + u16(14) + b"\0" * 6 + u16(points * 50) + b"\0\0"
    return function


def text_data2(text, size=None):
    return record2(15, (font_size_code(size) if size else b"") + text.encode("ascii"))


def bitmap2(width, height):
    # An image object and its bitmap data: the viewer skips both.
    return record2(27, attributes() + s16(0, 0, width, height) + u16(width, height, 1)) + \
        record2(14, u16(width, height, 1) + b"\x55" * (height * ((width + 7) // 8)))


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def fixtures(folder):
    write(folder, "wpg2_lines.wpg", wpg2(0, 0, 4000, 3000, [
        pen_color(0, 0, 0), pen_size(40),
        polyline2([(200, 2800), (1800, 2800), (1800, 1800)], FRAMED),
        brush_color(255, 0, 0),
        polyline2([(2200, 2800), (3800, 2800), (3000, 1600)], FILLED | CLOSED | FRAMED),
        brush_color(0, 0, 255),
        rectangle2(400, 300, 1800, 1300),
        brush_color(0, 160, 0),
        rectangle2(2200, 300, 3800, 1300, shape=FILLED | CLOSED),
    ]))
    write(folder, "wpg2_double_precision.wpg", wpg2(0, 0, 4000, 3000, [
        brush_color(255, 0, 0),
        polyline2([(2200, 2800), (3800, 2800), (3000, 1600)], FILLED | CLOSED | FRAMED, precision=1),
        brush_color(0, 0, 255),
        rectangle2(400, 300, 1800, 1300, precision=1),
    ], precision=1))
    # Corners below zero in 16.16 fixed point, and corners rounded by their radii.
    write(folder, "wpg2_negative_rounded.wpg", wpg2(-2000, -1500, 2000, 1500, [
        brush_color(255, 0, 0),
        rectangle2(-1800, -1300, -200, 1300, 600, 600, shape=FILLED | CLOSED, precision=1),
        brush_color(0, 0, 255),
        rectangle2(200, -1300, 1800, 1300, shape=FILLED | CLOSED, precision=1),
    ], precision=1))
    write(folder, "wpg2_curves.wpg", wpg2(0, 0, 4000, 3000, [
        pen_size(30),
        polycurve2([(0, 0, 300, 300, 1000, 2700), (1700, 2700, 2000, 300, 2000, 300)], FRAMED),
        brush_color(255, 0, 255),
        polycurve2([(2400, 1500, 2400, 1500, 2400, 2700), (3800, 2700, 3800, 1500, 3800, 1500),
                    (3800, 300, 3100, 300, 3100, 300)], FILLED | CLOSED),
    ]))
    write(folder, "wpg2_ellipse.wpg", wpg2(0, 0, 4000, 3000, [
        pen_size(30), brush_color(0, 128, 255),
        arc2(1000, 1500, 800, 1200, (800, 0), (800, 0)),
        brush_color(255, 128, 0),
        arc2(3000, 1500, 800, 800, (0, 800), (0, 800)),
    ]))
    write(folder, "wpg2_pie.wpg", wpg2(0, 0, 4000, 3000, [
        brush_color(255, 128, 0),
        arc2(2000, 1500, 1200, 1200, (1200, 0), (0, 1200)),
    ]))
    write(folder, "wpg2_open_arc.wpg", wpg2(0, 0, 4000, 3000, [
        arc2(2000, 1500, 800, 800, (800, 0), (0, 800), shape=FRAMED),
    ]))
    write(folder, "wpg2_patterns.wpg", wpg2(0, 0, 4000, 3000, [
        brush_color(0, 0, 0), brush_back(255, 255, 255), brush_pattern(14),
        rectangle2(400, 400, 3600, 2600, shape=FILLED | CLOSED),
    ]))
    write(folder, "wpg2_gradient.wpg", wpg2(0, 0, 4000, 2000, [
        brush_gradient(90, 0, 0), brush_colors(1, [(255, 0, 0), (0, 0, 255)]),
        rectangle2(0, 0, 4000, 2000, shape=FILLED | CLOSED),
    ]))
    write(folder, "wpg2_radial.wpg", wpg2(0, 0, 2000, 2000, [
        brush_gradient(0, 32767, 32767), brush_colors(2, [(255, 255, 0), (0, 0, 128)]),
        arc2(1000, 1000, 1000, 1000, (1000, 0), (1000, 0), shape=FILLED | CLOSED),
    ]))
    write(folder, "wpg2_gradient_no_colors.wpg", wpg2(0, 0, 4000, 2000, [
        brush_color(0, 160, 0), brush_gradient(90, 0, 0), brush_colors(1, []),
        rectangle2(0, 0, 4000, 2000, shape=FILLED | CLOSED),
    ]))
    write(folder, "wpg2_class3_brush.wpg", wpg2(0, 0, 4000, 2000, [
        brush_color(0, 160, 0), brush_color(255, 0, 0, klass=3),
        rectangle2(0, 0, 4000, 2000, shape=FILLED | CLOSED),
    ]))
    write(folder, "wpg2_transform.wpg", wpg2(0, 0, 4000, 3000, [
        brush_color(255, 0, 0),
        rectangle2(100, 100, 1000, 750, shape=FILLED | CLOSED, scale=(2.0, 2.0), translate=(1000, 0)),
    ]))
    wide = "WIDE TEXT RUN THAT NEEDS SQUEEZING INTO ITS BOX"
    write(folder, "wpg2_text_squeezed.wpg", wpg2(0, 0, 4000, 1000, [
        text_block2(0, 1000, 2000, 0), text_data2(wide, 24),
    ]))
    write(folder, "wpg2_text_natural.wpg", wpg2(0, 0, 4000, 1000, [
        text_block2(0, 1000, 2000, 0), text_data2(wide),
    ]))
    write(folder, "wpg2_bitmap.wpg", wpg2(0, 0, 4000, 3000, [
        bitmap2(64, 64), brush_color(0, 0, 255), rectangle2(400, 300, 1800, 1300),
    ]))
    write(folder, "wpg1_shapes.wpg", wpg1(4000, 3000, [
        line_attr1(1, 0), line1(200, 2800, 1800, 2800),
        fill1(1, 12), polyline1([(2200, 2800), (3800, 2800), (3000, 1600)], polygon=True),
        bitmap1(16, 16),
        fill1(1, 9), ellipse1(1000, 800, 700, 500, flags=1),
        fill1(1, 10), ellipse1(3000, 800, 700, 500, 0, 360, flags=1),
    ]))
    write(folder, "wpg1_checker.wpg", wpg1(800, 800, [
        line_attr1(0, 0), fill1(14, 4),
        polyline1([(0, 0), (800, 0), (800, 800), (0, 800)], polygon=True),
    ]))
    write(folder, "wpg1_color_map.wpg", wpg1(800, 800, [
        color_map1([(0, 0, 0), (10, 200, 30)]), line_attr1(0, 0), fill1(1, 1),
        polyline1([(0, 0), (800, 0), (800, 800), (0, 800)], polygon=True),
    ]))
    write(folder, "wpg1_high_index.wpg", wpg1(800, 800, [
        line_attr1(0, 0), fill1(1, 16 + 12),
        polyline1([(0, 0), (800, 0), (800, 800), (0, 800)], polygon=True),
    ]))
    write(folder, "wpg1_curve.wpg", wpg1(4000, 3000, [
        curve1([(0, 0, 200, 200, 1000, 2800), (1800, 2800, 3800, 200, 3800, 200)]),
    ]))
    # Damaged and refused files.
    good = wpg2(0, 0, 4000, 3000, [brush_color(255, 0, 0), rectangle2(400, 300, 3600, 2700)])
    write(folder, "wpg2_no_start.wpg", header(2) + record2(24, attributes(FILLED | CLOSED) + s16(0, 0, 10, 10, 0, 0)))
    write(folder, "wpg2_empty_picture.wpg", wpg2(0, 0, 0, 3000, [rectangle2(0, 0, 10, 10)]))
    not_graphics = bytearray(good)
    not_graphics[9] = 10
    write(folder, "not_graphics.wpg", bytes(not_graphics))
    write(folder, "wpg2_long_count.wpg", wpg2(0, 0, 4000, 3000, [
        record2(21, attributes(FILLED | CLOSED | FRAMED) + u16(60000) + s16(0, 0, 4000, 0, 4000, 3000)),
    ]))


def benchmark(records, path):
    body = []
    for i in range(records // 2):
        x = (i * 37) % 3800
        y = (i * 53) % 2800
        body.append(brush_color(i % 256, (i * 7) % 256, (i * 13) % 256))
        body.append(polyline2([(x, y), (x + 200, y), (x + 100, y + 200)], FILLED | CLOSED | FRAMED))
    write(os.path.dirname(path) or ".", os.path.basename(path), wpg2(0, 0, 4000, 3000, body))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--records":
        benchmark(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 2:
        os.makedirs(sys.argv[1], exist_ok=True)
        fixtures(sys.argv[1])
    else:
        sys.exit(__doc__)
