#!/usr/bin/env python3
"""Writes the vector drawing fixtures of the viewer library's tests:

scene.cgm   a binary Computer Graphics Metafile over a 1000 x 500 picture: a colour table,
            line, fill and edge attributes, a rectangle, a polygon set, a polyline, a circle,
            an ellipse, an elliptical arc, a Bezier curve and a line of text.
scene.eps   Encapsulated PostScript in the compact path operators of an Illustrator-compatible
            program over a 200 x 100 point box: filled and stroked subpaths, a ring, curves,
            grey and CMYK colours. Its procedure set defines the operators, so a PostScript
            interpreter draws the same picture.

tools/render_vector_answers.sh renders both with other programs once; the PNGs are committed.
Usage: make_vector_drawings.py <output folder>
"""
import os
import struct
import sys


def element(cls, eid, params=b""):
    """One element in the short form (parameters under 31 bytes) or the long form, padded to even."""
    if len(params) < 31:
        data = struct.pack(">H", cls << 12 | eid << 5 | len(params)) + params
    else:
        data = struct.pack(">HH", cls << 12 | eid << 5 | 31, len(params)) + params
    return data + (b"\0" if len(data) % 2 else b"")


def text(s):
    raw = s.encode("ascii")
    return bytes([len(raw)]) + raw


def words(*values):
    return struct.pack(">" + "h" * len(values), *values)


def enum(value):
    return struct.pack(">H", value)


def cgm_scene():
    colours = [(255, 255, 255), (0, 0, 0), (220, 0, 0), (0, 160, 0), (0, 0, 230), (240, 200, 0)]
    table = bytes([0]) + b"".join(bytes(c) for c in colours)
    body = [
        element(0, 1, text("scene")),              # BEGIN METAFILE
        element(1, 1, words(1)),                   # METAFILE VERSION
        element(1, 3, enum(0)),                    # VDC TYPE integer
        element(1, 4, words(16)),                  # INTEGER PRECISION
        element(1, 6, words(16)),                  # INDEX PRECISION
        element(1, 7, words(8)),                   # COLOUR PRECISION
        element(1, 8, words(8)),                   # COLOUR INDEX PRECISION
        element(1, 9, bytes([15])),                # MAXIMUM COLOUR INDEX
        element(1, 13, text("Helvetica") + text("Times") + text("Courier")),  # FONT LIST
        element(0, 3, text("picture")),            # BEGIN PICTURE
        element(2, 2, enum(0)),                    # COLOUR SELECTION MODE indexed
        element(2, 3, enum(0)),                    # LINE WIDTH SPECIFICATION MODE absolute
        element(2, 5, enum(0)),                    # EDGE WIDTH SPECIFICATION MODE absolute
        element(2, 6, words(0, 0, 1000, 500)),     # VDC EXTENT
        element(2, 7, bytes((255, 255, 255))),     # BACKGROUND COLOUR
        element(0, 4),                             # BEGIN PICTURE BODY
        element(5, 34, table),                     # COLOUR TABLE from 0
        element(5, 22, enum(1)),                   # INTERIOR STYLE solid
        element(5, 30, enum(0)),                   # EDGE VISIBILITY off
        element(5, 2, words(1)),                   # LINE TYPE solid
        element(5, 3, words(3)),                   # LINE WIDTH
        element(5, 28, words(3)),                  # EDGE WIDTH
        # A red rectangle in the upper left.
        element(5, 23, bytes([2])),
        element(4, 11, words(50, 300, 300, 450)),
        # A green triangle below it.
        element(5, 23, bytes([3])),
        element(4, 7, words(50, 50, 300, 50, 175, 250)),
        # A blue circle with a black edge.
        element(5, 23, bytes([4])),
        element(5, 30, enum(1)),
        element(5, 29, bytes([1])),
        element(4, 12, words(450, 375, 75)),
        element(5, 30, enum(0)),
        # A yellow ellipse, 100 by 50.
        element(5, 23, bytes([5])),
        element(4, 17, words(450, 150, 550, 150, 450, 200)),
        # Black lines: a zig-zag, an elliptical arc and a Bezier curve.
        element(5, 4, bytes([1])),
        element(4, 1, words(600, 450, 700, 350, 800, 450, 900, 350)),
        element(4, 18, words(750, 200, 850, 200, 750, 250, 100, 0, -100, 0)),
        element(4, 26, enum(1) + words(600, 50, 650, 150, 850, 150, 950, 50)),
        # Text between the shapes.
        element(5, 14, bytes([1])),
        element(5, 10, words(1)),
        element(5, 15, words(40)),
        element(4, 4, words(360, 250) + enum(1) + text("CGM")),
        element(0, 5),                             # END PICTURE
        element(0, 2),                             # END METAFILE
    ]
    return b"".join(body)


EPS_PROCSET = """\
%%BeginProcSet: Adobe_Illustrator_compatible 1 0
/fc [0 0 0] def /sc [0 0 0] def
/rgb3 { 3 array astore } bind def
/clamp { dup 0 lt { pop 0 } if dup 1 gt { pop 1 } if } bind def
/cmyk { /kk exch def /yy exch def /mm exch def /cc exch def
  1 cc kk add sub clamp 1 mm kk add sub clamp 1 yy kk add sub clamp rgb3 } bind def
/g { dup dup rgb3 /fc exch def } bind def
/G { dup dup rgb3 /sc exch def } bind def
/k { cmyk /fc exch def } bind def
/K { cmyk /sc exch def } bind def
/m { moveto } bind def
/l { lineto } bind def
/L { lineto } bind def
/c { curveto } bind def
/v { currentpoint 6 2 roll curveto } bind def
/y { 2 copy curveto } bind def
/h { closepath } bind def
/paintfill { gsave fc aload pop setrgbcolor eofill grestore } bind def
/paintstroke { gsave sc aload pop setrgbcolor stroke grestore } bind def
/f { closepath paintfill newpath } bind def
/F { paintfill newpath } bind def
/S { paintstroke newpath } bind def
/s { closepath paintstroke newpath } bind def
/b { closepath paintfill paintstroke newpath } bind def
/B { paintfill paintstroke newpath } bind def
/n { newpath } bind def
0 setlinewidth
%%EndProcSet
"""

EPS_BODY = """\
0.8 0 0 0 k
10 60 m
90 60 l
90 90 l
10 90 l
f
0.5 g
110 60 m
190 60 l
190 95 l
110 95 l
h
130 70 m
130 85 l
170 85 l
170 70 l
h
f
0 0 1 0 k
0 1 0 0 K
20 10 m
40 50 60 50 80 10 c
b
0 G
100 10 m
110 40 130 40 v
170 40 180 10 y
S
1 0 0 0 K
150 50 m
195 5 l
150 5 l
s
"""


def eps_scene():
    return (
        "%!PS-Adobe-3.0 EPSF-3.0\n"
        "%%Creator: Adobe Illustrator(TM) compatible test writer\n"
        "%%BoundingBox: 0 0 200 100\n"
        "%%EndComments\n" + EPS_PROCSET + "%%EndProlog\n" + EPS_BODY + "%%Trailer\nshowpage\n%%EOF\n"
    ).encode("ascii")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in (("scene.cgm", cgm_scene()), ("scene.eps", eps_scene())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
