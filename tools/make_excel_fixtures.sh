#!/usr/bin/env bash
# Makes, once, the Excel workbooks that other spreadsheet programs write (they are no test peers,
# so their files and their own answers are committed) in lanvik32/sheets/tests/data, each
# converted from a workbook that python3-xlwt writes: one (format, value) pair a row, the format
# in column A as text, the value in column B formatted with it.
#   office: LibreOffice headless
#     office97.xls ("MS Excel 97", BIFF8 in a compound file) and office97.xls.csv beside it, the
#     suite's CSV export of the first worksheet, cells as shown.
#     The suite no longer writes "MS Excel 95" (BIFF5); the tests make flat BIFF3 to BIFF5 files
#     themselves.
#   gnumeric: ssconvert
#     gnumeric7.xls ("MS Excel 5.0/95", BIFF7) and gnumeric8.xls ("MS Excel 97", BIFF8), each with
#     its .csv: ssconvert's text export of the first worksheet, cells as shown.
# Usage: make_excel_fixtures.sh [office] [gnumeric]   (both when none is named)
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/lanvik32/sheets/tests/data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
office() {
  soffice -env:UserInstallation="file://$work/profile" --headless --norestore "$@" >/dev/null
}

/usr/bin/python3 - "$work/source.xls" <<'PY'
import sys
import xlwt

rows = [
    ("General", 42), ("General", 3.5), ("0", 0.7), ("0.00", 2.675), ("#,##0.00", 1234.5),
    ("#,##0_);(#,##0)", -1234.5), ("0%", 0.5), ("0.00%", 0.12345), ("0.00E+00", 1234.5),
    ("0.0,,", 2500000), ("# ?/?", 1.25), ("yyyy-mm-dd", 36526), ("dd.mm.yyyy", 36585),
    ("yyyy-mm-dd hh:mm:ss", 36526.5 + 61 / 86400.0), ("h:mm AM/PM", 0.75), ("[h]:mm:ss", 1.5),
    ('"Total "0', 5), ("0.00;(0.00)", -3), ("@", "plain text"), ("mmmm d, yyyy", 36600),
]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Formats")
for row, (pattern, value) in enumerate(rows):
    sheet.write(row, 0, pattern)
    sheet.write(row, 1, value, xlwt.easyxf(num_format_str=pattern))
sheet.col(0).width = 256 * 24
sheet.col(1).width = 256 * 24
book.add_sheet("Second").write(0, 0, "second sheet")
book.save(sys.argv[1])
PY

make_office() {
  office --convert-to 'xls:MS Excel 97' --outdir "$work/97" "$work/source.xls"
  cp "$work/97/source.xls" "$out/office97.xls"
  mkdir -p "$work/csv"
  # Comma separators, double quotes, UTF-8, cells as shown.
  office --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' --outdir "$work/csv" "$out/office97.xls"
  cp "$work/csv/office97.csv" "$out/office97.xls.csv"
}

make_gnumeric() {
  local version
  for version in 7 8; do
    HOME="$work" ssconvert -T "Gnumeric_Excel:excel_biff$version" "$work/source.xls" "$out/gnumeric$version.xls"
    # Cells as shown, not their values.
    HOME="$work" ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=, format=preserve quoting-mode=auto eol=unix sheet=Formats' \
      "$out/gnumeric$version.xls" "$out/gnumeric$version.xls.csv"
  done
}

peers=("$@")
[ ${#peers[@]} -gt 0 ] || peers=(office gnumeric)
for peer in "${peers[@]}"; do
  case "$peer" in
    office) make_office ;;
    gnumeric) make_gnumeric ;;
    *) echo "unknown peer: $peer" >&2; exit 2 ;;
  esac
done
