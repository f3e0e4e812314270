#!/usr/bin/env bash
# WordPerfect graphics against a peer (page cache warm, median of 5 runs each): a WPG 2 picture
# of 50,000 records (filled, framed triangles and their brush colours) drawn into an 800 x 600
# bitmap by ours, against wpg2svg turning it into SVG (its drawing not counted).
# Last line: "ratio <ours / wpg2svg>"; goal <= 1.0.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_wpg_render >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_wpg_render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/make_wpg_fixtures.py --records 50000 "$work/big.wpg"

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

drawn="$("$ours" "$work/big.wpg" 800 600)"
(( drawn > 100000 )) || { echo "our bitmap shows too little: $drawn pixels"; exit 1; }
wpg2svg "$work/big.wpg" | grep -q "<polygon" || { echo "wpg2svg drew no polygon"; exit 1; }
peer_s=$(median_seconds wpg2svg "$work/big.wpg")
ours_s=$(median_seconds "$ours" "$work/big.wpg" 800 600)
echo "50,000 records: wpg2svg ${peer_s}s, ours ${ours_s}s"
awk -v a="$ours_s" -v b="$peer_s" 'BEGIN { printf "ratio %.3f\n", a / b }'
