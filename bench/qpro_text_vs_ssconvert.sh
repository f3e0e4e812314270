#!/usr/bin/env bash
# The text of a Quattro Pro notebook of 200,000 cells (page cache warm, median of 5 runs), ours
# (GetQPFileText) against ssconvert's csv export. ssconvert comes with gnumeric, which the
# project does not install: put it on this machine by hand to run this.
# Last line: "ratio <ours / ssconvert>"; goal <= 0.5.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ssconvert >/dev/null || { echo "ssconvert (gnumeric) is not installed"; exit 1; }
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_qpro_text >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_qpro_text"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/make_qpro_notebooks.py --large "$work/large.wb1" 200000

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

"$ours" "$work/large.wb1" >"$work/ours.txt"
[[ "$(wc -l <"$work/ours.txt")" == 10000 ]] || { echo "our text is not one line per row"; exit 1; }
ssconvert_s=$(median_seconds ssconvert "$work/large.wb1" "$work/large.csv")
ours_s=$(median_seconds "$ours" "$work/large.wb1")
echo "ssconvert ${ssconvert_s}s, ours ${ours_s}s"
awk -v a="$ours_s" -v b="$ssconvert_s" 'BEGIN { printf "ratio %.3f\n", a / b }'
