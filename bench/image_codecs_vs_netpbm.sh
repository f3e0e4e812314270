#!/usr/bin/env bash
# Our Targa, GIF and PCX codecs against netpbm on one 4000 x 3000 picture of 256 colours: decode
# to a packed DIB against the peer's decode to /dev/null (giftopnm, pcxtoppm, tgatoppm of the
# run-length file), and our GIF encode (of the decoded picture, timed with its decode taken off)
# against pamtogif. Median of 5 runs each; goals: decodes <= 1.2 x, GIF encode <= 1.5 x.
# Last line: "worst ratio <largest of our time / the peer's time>".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_image_codec >/dev/null
ours="$(realpath "${HG_BUILD_DIR:-build}/bin/hg_image_codec")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work"

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

# A camouflage pattern: large flat areas with ragged edges, as photographs reduced to a palette.
ppmpat -camo -randomseed=7 4000 3000 | pnmquant 256 >"$work/picture.ppm" 2>/dev/null
pamtogif "$work/picture.ppm" >"$work/picture.gif" 2>/dev/null
ppmtopcx -8bit "$work/picture.ppm" >"$work/picture.pcx" 2>/dev/null
pamtotga -rgb "$work/picture.ppm" >"$work/picture.tga" 2>/dev/null

# pamtogif reports its colour count on standard error.
quiet_pamtogif() { pamtogif "$@" 2>/dev/null; }

worst=0
compare() {  # name ours_seconds theirs_seconds
  local ratio
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.3f", a / b }')
  echo "$1: ours ${2}s, peer ${3}s, ratio $ratio"
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a) ? b : a }')
}
compare "GIF decode" "$(median_seconds "$ours" decode "$work/picture.gif")" "$(median_seconds giftopnm "$work/picture.gif")"
compare "PCX decode" "$(median_seconds "$ours" decode "$work/picture.pcx")" "$(median_seconds pcxtoppm "$work/picture.pcx")"
compare "Targa RLE decode" "$(median_seconds "$ours" decode "$work/picture.tga")" "$(median_seconds tgatoppm "$work/picture.tga")"
decode_s=$(median_seconds "$ours" decode "$work/picture.gif")
round_s=$(median_seconds "$ours" gif-encode "$work/picture.gif" "$work/written.gif")
encode_s=$(awk -v a="$round_s" -v b="$decode_s" 'BEGIN { printf "%.6f", a - b }')
compare "GIF encode" "$encode_s" "$(median_seconds quiet_pamtogif "$work/picture.ppm")"
echo "worst ratio $worst"
