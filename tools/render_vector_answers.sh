#!/usr/bin/env bash
# Makes the vector drawing fixtures of the viewer library's tests and what other programs draw of
# them, once, by hand: Ghostscript and LibreOffice are too heavy for CI, which compares with the
# committed answers. Writes lanvik32/documents/tests/data/drawings/{scene.cgm,scene.eps} and
# scene.eps.png (Ghostscript at 144 dpi: the 200 x 100 point box as 400 x 200 pixels) and
# scene.cgm.png (LibreOffice's PNG export, cut to the 2:1 picture and scaled to 400 x 200).
set -euo pipefail
cd "$(dirname "$0")/.."
data=lanvik32/documents/tests/data/drawings
python3 tools/make_vector_drawings.py "$data"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -r144 -dGraphicsAlphaBits=1 -dTextAlphaBits=1 \
  -sOutputFile="$data/scene.eps.png" "$data/scene.eps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME="$work" soffice --headless --norestore "-env:UserInstallation=file://$work/profile" --convert-to png \
  --outdir "$work" "$data/scene.cgm" >/dev/null 2>&1
# The export is the page: the picture fills its width from the top, white below.
pngtopnm -mix -background=#ffffff "$work/scene.png" >"$work/scene.ppm"
width=$(pnmfile "$work/scene.ppm" | sed -E 's/.* ([0-9]+) by ([0-9]+).*/\1/')
pnmcut -left 0 -top 0 -width "$width" -height $((width / 2)) "$work/scene.ppm" | pamscale -xsize 400 -ysize 200 |
  pnmtopng >"$data/scene.cgm.png"
