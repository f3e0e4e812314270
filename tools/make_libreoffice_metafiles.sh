#!/bin/sh
# Writes metafiles made by another program for the viewer library's tests: LibreOffice Draw
# converts one drawing to a Windows metafile, an enhanced metafile and its own PNG rendering.
#
# Usage: make_libreoffice_metafiles.sh FOLDER
#
# The drawing is 1000 x 500 on white: a red rectangle with a black frame, a green triangle and a
# blue line, in areas of one colour so that renderings compare by pixel. Run once; the outputs
# are committed (lo-scene.wmf, lo-scene.emf, lo-scene.png). LibreOffice keeps its profile in a
# temporary folder, never in the user's home.
set -eu
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/lo-scene.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="500" viewBox="0 0 1000 500">
  <rect x="0" y="0" width="1000" height="500" fill="#ffffff"/>
  <rect x="60" y="60" width="380" height="180" fill="#ff0000" stroke="#000000" stroke-width="8"/>
  <polygon points="100,460 400,460 250,300" fill="#00c000"/>
  <line x1="600" y1="450" x2="900" y2="150" stroke="#0000ff" stroke-width="10"/>
</svg>
SVG
for format in wmf emf png; do
  HOME="$work" soffice --headless "-env:UserInstallation=file://$work/profile" --convert-to "$format" \
    --outdir "$work" "$work/lo-scene.svg" >/dev/null
  cp "$work/lo-scene.$format" "$out/"
done
