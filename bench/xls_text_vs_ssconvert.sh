#!/usr/bin/env bash
# The text of a 500,000-cell BIFF8 workbook (50,000 rows of 10 cells: numbers, dates and
# shared strings, written by python3-xlwt), ours (GetXLSFileText) against gnumeric's ssconvert
# to CSV (page cache warm, median of 5 runs each). ssconvert comes with gnumeric, installed by
# hand for this benchmark only.
# Last line: "ratio <ours / ssconvert>"; goal <= 0.5.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ssconvert >/dev/null || { echo "ssconvert (gnumeric) is not installed"; exit 1; }
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_xls_text >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_xls_text"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/big.xls" <<'PY'
import sys
import xlwt
book = xlwt.Workbook()
sheet = book.add_sheet("Cells")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
money = xlwt.easyxf(num_format_str="#,##0.00")
for row in range(50000):
    for col in range(10):
        if col % 3 == 0:
            sheet.write(row, col, "text %d" % ((row * 10 + col) % 5000))
        elif col % 3 == 1:
            sheet.write(row, col, row * 1.25 + col, money)
        else:
            sheet.write(row, col, 36526 + row % 3000, date)
book.save(sys.argv[1])
PY

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

"$ours" "$work/big.xls" >"$work/ours.txt"
[[ "$(wc -l <"$work/ours.txt")" -eq 50000 ]] || { echo "our text lacks rows"; exit 1; }
rm "$work/ours.txt"
ssconvert_s=$(median_seconds ssconvert --export-type=Gnumeric_stf:stf_csv "$work/big.xls" "$work/peer.csv")
ours_s=$(median_seconds "$ours" "$work/big.xls")
echo "text: ssconvert ${ssconvert_s}s, ours ${ours_s}s"
awk -v a="$ours_s" -v b="$ssconvert_s" 'BEGIN { printf "ratio %.3f\n", a / b }'
