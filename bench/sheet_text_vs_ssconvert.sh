#!/usr/bin/env bash
# Sheet text against a peer (page cache warm, median of 5 runs each): the text of a 200,000-cell
# WK1 file (10,000 rows of 20 numbers), ours against ssconvert writing it as csv. ssconvert comes
# with gnumeric, which CI does not install; the script stops when it is missing.
# Last line: "ratio <ours / ssconvert>"; goal <= 0.5.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ssconvert >/dev/null || { echo "ssconvert is not installed (gnumeric)"; exit 1; }
build="${HG_BUILD_DIR:-build}"
nice cmake --build "$build" --target hg_sheet_text >/dev/null
ours="$build/bin/hg_sheet_text"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/make_lotus_sheets.py "$work" --big 10000 20

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

"$ours" "$work/big.wk1" >"$work/ours.txt"
[[ "$(wc -l <"$work/ours.txt")" == "10000" ]] || { echo "our text lacks lines"; exit 1; }
grep -q "5018.50" "$work/ours.txt" || { echo "our text lacks the last cell"; exit 1; }
ours_s=$(median_seconds "$ours" "$work/big.wk1")
peer_s=$(median_seconds ssconvert --export-type=Gnumeric_stf:stf_csv "$work/big.wk1" "$work/peer.csv")
echo "text of 200,000 cells: ssconvert ${peer_s}s, ours ${ours_s}s"
awk -v a="$ours_s" -v b="$peer_s" 'BEGIN { printf "ratio %.3f\n", a / b }'
