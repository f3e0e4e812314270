#!/usr/bin/env bash
# Writes the cell values that other spreadsheet programs read from the Quattro Pro fixtures, as
# csv files beside them (NAME.PAGE.lo.csv from LibreOffice, NAME.PAGE.ss.csv from ssconvert),
# one file per page. Run by hand where the programs are installed; the answers are committed,
# since neither program is a test dependency. Only the notebooks both programs open are read
# (their importers stop at the attribute records of formats.wb1 and attributes.wb1).
# Usage: make_qpro_peer_answers.sh [DATA_FOLDER]
set -euo pipefail
data="$(realpath "${1:-$(dirname "$0")/../lanvik32/sheets/tests/data}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
notebooks=(values pages)

if command -v soffice >/dev/null; then
  for name in "${notebooks[@]}"; do
    # Sheet -1 writes every sheet to NAME-SHEETNAME.csv; UTF-8 (76), comma and double quote.
    HOME="$work" soffice --headless "-env:UserInstallation=file://$work/profile" \
      --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
      --outdir "$work/lo" "$data/$name.wb1" >/dev/null 2>&1
    page=0
    # Sheets in notebook order: the page names the generator gives them.
    for sheet in $(python3 - "$data/$name.wb1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 0
while at + 4 <= len(data):
    kind, length = struct.unpack_from("<HH", data, at)
    if kind == 204:
        print(data[at + 4:at + 4 + length].split(b"\0")[0].decode())
    at += 4 + length
PY
); do
      cp "$work/lo/$name-$sheet.csv" "$data/$name.$page.lo.csv"
      page=$((page + 1))
    done
  done
fi

if command -v ssconvert >/dev/null; then
  for name in "${notebooks[@]}"; do
    ssconvert -S "$data/$name.wb1" "$work/$name.%n.csv" >/dev/null 2>&1
    for answer in "$work/$name".*.csv; do
      cp "$answer" "$data/$(basename "$answer" .csv).ss.csv"
    done
  done
fi
