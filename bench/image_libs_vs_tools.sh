#!/usr/bin/env bash
# A 24-megapixel picture decoded to a packed DIB by the viewer library against the codec
# libraries' own tools (same libraries), median of 5 runs each: JPEG against djpeg, PNG against
# pngtopnm, TIFF LZW against tifftopnm; and the library's TIFF LZW writer against tiffcp -c lzw.
# Goals: JPEG <= 1.1, PNG <= 1.2, TIFF LZW <= 1.2, LZW write <= 1.5 (our time / theirs).
# Last line: "worst ratio <the largest of the four ratios divided by its goal>" (<= 1: all met).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_image_decode >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_image_decode"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
mkdir -p "$HARROWGLEAM_ROOT"

python3 - "$work/big.ppm" <<'PY'
import sys
width, height = 6000, 4000
row = bytes((x * 7 + (x >> 4)) & 0xFF for x in range(width * 3))
with open(sys.argv[1], 'wb') as out:
    out.write(b'P6\n%d %d\n255\n' % (width, height))
    for y in range(height):
        shift = (y * 3) % (width * 3)
        out.write(row[shift:] + row[:shift])
PY
cjpeg -quality 90 "$work/big.ppm" >"$work/big.jpg"
pnmtopng "$work/big.ppm" >"$work/big.png"
ppm2tiff -c lzw "$work/big.ppm" "$work/big.tif"

source bench/timing.sh
median_of() { for _ in 1 2 3 4 5; do "$@"; done | median; }
peer() { time_of "$@"; }
mine() { "$ours" "$@"; }

worst=0
report() {  # name, ours, theirs, goal
  local ratio
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.3f", a / b }')
  echo "$1: ours ${2}s, theirs ${3}s, ratio $ratio (goal <= $4)"
  worst=$(awk -v w="$worst" -v r="$ratio" -v g="$4" 'BEGIN { s = r / g; printf "%.3f", (s > w ? s : w) }')
}
report jpeg "$(median_of mine jpeg "$work/big.jpg")" "$(median_of peer djpeg -bmp -outfile /dev/null "$work/big.jpg")" 1.1
report png "$(median_of mine png "$work/big.png")" "$(median_of peer sh -c "pngtopnm '$work/big.png' >/dev/null")" 1.2
report tiff "$(median_of mine tiff "$work/big.tif")" "$(median_of peer sh -c "tifftopnm '$work/big.tif' >/dev/null 2>&1")" 1.2
report tiffwrite "$(median_of mine tiffwrite "$work/big.tif" "$work/ours.tif")" \
  "$(median_of peer tiffcp -c lzw "$work/big.tif" "$work/theirs.tif")" 1.5
echo "worst ratio $worst"
