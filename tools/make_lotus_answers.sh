#!/usr/bin/env bash
# Writes the peers' csv answers for the sheet fixtures the peers open, beside the fixtures:
# <name>.ssconvert.csv (gnumeric's ssconvert) and <name>.soffice.csv (LibreOffice headless), for
# each peer that is installed. Neither is a CI package: run this by hand after changing
# tools/make_lotus_sheets.py and commit the answers.
# Usage: make_lotus_answers.sh [FIXTURE_FOLDER]
set -euo pipefail
folder="$(realpath "${1:-$(dirname "$0")/../lanvik32/sheets/tests/data}")"
fixtures=(values.wk1 works.wks styled.wk4)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if command -v ssconvert >/dev/null; then
  for name in "${fixtures[@]}"; do
    ssconvert --export-type=Gnumeric_stf:stf_csv "$folder/$name" "$folder/$name.ssconvert.csv" 2>/dev/null
  done
else
  echo "ssconvert is not installed (gnumeric): no answers from it"
fi
if command -v soffice >/dev/null; then
  for name in "${fixtures[@]}"; do
    HOME="$work" soffice --headless --convert-to csv --outdir "$work" "$folder/$name" >/dev/null 2>&1
    mv "$work/${name%.*}.csv" "$folder/$name.soffice.csv"
  done
else
  echo "soffice is not installed (LibreOffice): no answers from it"
fi
