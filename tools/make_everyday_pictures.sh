#!/usr/bin/env bash
# Makes, once, the pictures that everyday tools write and the viewer library must show right,
# with the answers of the tools that wrote them (ImageMagick and a libjpeg program are no test
# peers; netpbm, djpeg and icotool are, and the tests run them themselves). Into
# lanvik32/image/tests/data/everyday:
#   bmp/     ImageMagick's version-5 BMP files (24 bits, 32 bits with alpha, 16 bits in 5-6-5
#            masks, 4 bits) and files with the shorter headers made from them (108, 52, 56 bytes,
#            and OS/2's 64)
#   jpeg/    ImageMagick's CMYK picture (inverted inks, Adobe's marker), which libjpeg stores as
#            YCCK, and the same inks stored as CMYK by a libjpeg program
#   alpha/   one picture with alpha as PNG, TIFF and BMP (ImageMagick) and Targa (netpbm), and the
#            answer ImageMagick (and tgatoppm) give for all four with alpha dropped: rgba.colours.ppm
#   icons/   modern.ico: a 16 x 16 image and a 256 x 256 one stored as PNG (icotool)
#   tiff/    ImageMagick's CMYK TIFF files at 8 and 16 bits a sample, and its answer for the second
#   rle8-bomb.bmp: 1,240 bytes of a 4096 x 21253 RLE8 picture (what a fuzzer found)
# Into lanvik32/documents/tests/data/eps: ImageMagick's level-2 EPS files (ASCII85 and RunLength
# data; direct, grey and colour-mapped pictures) with their sources as answers (PPM), and files
# whose data filters are not read (LZW, DCT, and the level-3 writer's filter chosen as it runs);
# netpbm's run-length EPS and libtiff's level-1 one, whose answer is direct.answer.ppm.
# Needs ImageMagick, netpbm, libtiff-tools, icoutils and a C compiler with libjpeg.
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
out="$tools/../lanvik32/image/tests/data/everyday"
eps="$tools/../lanvik32/documents/tests/data/eps"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# Made here under short names (some writers keep the name in the file), then copied.
mkdir -p bmp jpeg alpha icons eps tiff
# The distribution's own ImageMagick, called with exactly these arguments.
magick=/usr/bin/convert

python3 - <<'PY'
# Sources: colours that vary in every channel; alpha of every kind, with colour behind the
# transparent pixels so that a reader that composites shows a difference.
def colour(x, y):
    n = x * 7 + y * 13 + x * y
    return (n * 37 + 11) % 256, (n * 91 + 5) % 256, (n * 53 + 7) % 256

def pnm(name, magic, width, height, pixels, depth=None, tupl=None):
    with open(name, 'wb') as f:
        if magic == b'P7':
            f.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n' % (width, height, depth, tupl))
        else:
            f.write(b'%s\n%d %d\n255\n' % (magic, width, height))
        f.write(bytes(pixels))

w, h = 13, 7
rgb = [c for y in range(h) for x in range(w) for c in colour(x, y)]
pnm('rgb.ppm', b'P6', w, h, rgb)
alphas = [255, 0, 128, 37, 255, 200, 0]
rgba = [v for y in range(h) for x in range(w) for v in colour(x, y) + (alphas[(x + y) % len(alphas)],)]
pnm('rgba.pam', b'P7', w, h, rgba, 4, b'RGB_ALPHA')
four = [(250, 10, 40), (20, 200, 90), (60, 70, 230), (255, 255, 255)]
pnm('four.ppm', b'P6', w, h, [c for y in range(h) for x in range(w) for c in four[(x * x + y) % 4]])
pnm('grey.pgm', b'P5', w, h, [(x * 19 + y * 29) % 256 for y in range(h) for x in range(w)])
# Icon images: blocks of colour, a transparent ring and a half-transparent corner.
for n in (16, 256):
    pixels = []
    for y in range(n):
        for x in range(n):
            r, g, b = colour(x * 16 // n, y * 16 // n)
            d = ((x - n / 2) ** 2 + (y - n / 2) ** 2) ** 0.5
            a = 0 if n / 4 < d < n / 3 else 128 if x < n // 4 and y < n // 4 else 255
            pixels += [r, g, b, a]
    pnm('icon%d.pam' % n, b'P7', n, n, pixels, 4, b'RGB_ALPHA')
PY

# BMP: ImageMagick writes the version-5 header for every picture.
$magick rgb.ppm bmp:bmp/v5-24.bmp
$magick rgba.pam bmp:bmp/v5-32-alpha.bmp
$magick rgb.ppm -define bmp:subtype=RGB565 bmp:bmp/v5-16-565.bmp
$magick four.ppm -type Palette bmp:bmp/v5-4.bmp
# Shorter headers other writers use, cut from those: version 4 without the last 16 bytes (intent
# and profile), 52 and 56 bytes (the info header with three or four masks), and the 64-byte OS/2
# header (the info header's fields, then 24 bytes of its own, here zero).
python3 - bmp <<'PY'
import struct, sys
folder = sys.argv[1]
cuts = (('v5-24', 108, 'v4-24'), ('v5-32-alpha', 108, 'v4-32-alpha'), ('v5-16-565', 52, 'v2-16-565'),
        ('v5-32-alpha', 56, 'v3-32-alpha'), ('v5-24', 64, 'os2-24'), ('v5-4', 64, 'os2-4'))
for name, size, made in cuts:
    data = open('%s/%s.bmp' % (folder, name), 'rb').read()
    assert struct.unpack_from('<I', data, 14)[0] == 124
    body = data[14 + 124:]
    offset = struct.unpack_from('<I', data, 10)[0] - (124 - size)
    if size == 64:
        header = struct.pack('<I', 64) + data[18:14 + 40] + bytes(24)
    else:
        header = struct.pack('<I', size) + data[18:14 + size]
    out = b'BM' + struct.pack('<IHHI', 14 + size + len(body), 0, 0, offset) + header + body
    open('%s/%s.bmp' % (folder, made), 'wb').write(out)
PY

# JPEG: CMYK as ImageMagick writes it (inverted, with Adobe's marker, kept as YCCK); the same
# inks kept as CMYK.
$magick rgb.ppm -colorspace CMYK -quality 95 "jpeg/ycck.jpg"
cat > inks.c <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
/* Rewrites an ink JPEG's samples, as libjpeg gives them, kept as CMYK. */
int main(int argc, char** argv) {
  FILE* in = fopen(argv[1], "rb");
  FILE* out = fopen(argv[2], "wb");
  struct jpeg_decompress_struct d;
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr de, ce;
  d.err = jpeg_std_error(&de);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, in);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&d);
  c.err = jpeg_std_error(&ce);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = d.output_width;
  c.image_height = d.output_height;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, JCS_CMYK);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  JSAMPLE* row = malloc(d.output_width * 4);
  while (d.output_scanline < d.output_height) {
    jpeg_read_scanlines(&d, &row, 1);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_finish_decompress(&d);
  fclose(out);
  return 0;
}
C
cc -O2 -o inks inks.c -ljpeg
./inks "jpeg/ycck.jpg" "jpeg/cmyk.jpg"

# Alpha: one picture in four formats; each must show the colours as stored.
$magick rgba.pam png32:"alpha/rgba.png"
$magick rgba.pam -compress none tiff:"alpha/rgba.tif"
# ImageMagick's own Targa files keep their rows in an order only it reads back: netpbm's is used.
pamtotga -norle rgba.pam > "alpha/rgba.tga"
$magick rgba.pam bmp:alpha/rgba.bmp
$magick "alpha/rgba.tif" -alpha off ppm:rgba.colours.ppm
for format in png bmp; do
  $magick "alpha/rgba.$format" -alpha off ppm:other.ppm
  cmp -s rgba.colours.ppm other.ppm || { echo "ImageMagick shows rgba.$format otherwise" >&2; exit 1; }
done
tgatoppm "alpha/rgba.tga" | cmp -s rgba.colours.ppm - || { echo "tgatoppm shows rgba.tga otherwise" >&2; exit 1; }
cp rgba.colours.ppm "alpha/rgba.colours.ppm"

# EPS: the level-2 writer's ASCII85 (no compression) and RunLength (its default) data.
for source in rgb.ppm:direct four.ppm:mapped grey.pgm:grey; do
  file=${source%%:*} name=${source##*:}
  extra=()
  [[ $name == mapped ]] && extra=(-type Palette)
  [[ $name == grey ]] && extra=(-type Grayscale)
  $magick "$file" "${extra[@]}" -compress none eps2:"eps/$name-ascii85.eps"
  $magick "$file" "${extra[@]}" eps2:"eps/$name-runs.eps"
  $magick "$file" ppm:"eps/$name.answer.ppm"
done
$magick rgb.ppm -compress lzw eps2:eps/direct-lzw.eps
$magick rgb.ppm -compress jpeg eps2:eps/direct-dct.eps
$magick rgb.ppm -compress none eps3:eps/direct-level3.eps

# EPS of other writers: netpbm's run-length data (read through the program's own decoding
# procedure) and libtiff's level-1 hex data (its data procedure followed by "bind").
pnmtops -rle -noturn rgb.ppm > eps/pnmtops-rle.eps
$magick rgb.ppm -compress none tiff:rgb.tif
tiff2ps -e -1 rgb.tif > eps/tiff2ps-level1.eps

# TIFF: the same inks as CMYK at 8 and 16 bits a sample, and what ImageMagick shows for the
# 16-bit one.
$magick rgb.ppm -colorspace CMYK -depth 8 -compress none tiff:tiff/cmyk8.tif
$magick rgb.ppm -colorspace CMYK -depth 16 -compress none tiff:tiff/cmyk16.tif
$magick tiff/cmyk16.tif -depth 8 ppm:tiff/cmyk16.answer.ppm

# Icons: a small image as a 32-bit DIB, the large one kept as PNG.
$magick icon16.pam png32:icon16.png
$magick icon256.pam png32:icon256.png
icotool -c -o "icons/modern.ico" icon16.png -r icon256.png

# The fuzzer's find: a 40-byte header of 4096 x 21253 at 8 bits, BI_RLE8, 256 colours, and a
# few hundred bytes of runs.
python3 - rle8-bomb.bmp <<'PY'
import struct, sys
runs = b''.join(bytes([255, i, 0, 0]) for i in range(40)) + bytes([0, 1])
table = b''.join(bytes([i, 255 - i, i // 2, 0]) for i in range(256))
header = struct.pack('<IiiHHIIiiII', 40, 4096, 21253, 1, 8, 1, len(runs), 2835, 2835, 256, 0)
offset = 14 + len(header) + len(table)
data = b'BM' + struct.pack('<IHHI', offset + len(runs), 0, 0, offset) + header + table + runs
assert len(data) == 1240, len(data)
open(sys.argv[1], 'wb').write(data)
PY

mkdir -p "$out" "$eps"
cp -r bmp jpeg alpha icons tiff rle8-bomb.bmp "$out/"
cp eps/* "$eps/"
