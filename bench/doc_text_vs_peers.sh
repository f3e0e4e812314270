#!/usr/bin/env bash
# Document text and file search against peers (page cache warm, median of 5 runs each):
#   the text of a 20 MB fast-saved Word 97 file, ours against antiword;
#   a search through a 1 GB text file for a term it doesn't hold, ours (IsMatch) against grep -c -F.
# Last line: "worst ratio <ours / peer, the larger of the two>"; goal <= 1.5.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_doc_text >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_doc_text"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/documents/make_document_fixtures.py --large-word97 "$work/big.doc" 20
# Lines of words from a small vocabulary, so the search sees ordinary text.
/usr/bin/python3 - "$work/big.txt" <<'PY'
import random, sys
words = "the of and a to in is you that it he was for on are as with his they at be this from".split()
random.seed(5)
line = lambda: " ".join(random.choice(words) for _ in range(12)) + "\n"
block = "".join(line() for _ in range(20000)).encode()
with open(sys.argv[1], "wb") as out:
    for _ in range((1 << 30) // len(block)):
        out.write(block)
PY

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

"$ours" text "$work/big.doc" >"$work/ours.txt"
grep -q "Paragraph 1000 of" "$work/ours.txt" || { echo "our text lacks a paragraph"; exit 1; }
rm "$work/ours.txt"
[[ "$("$ours" match "zebra crossing" "$work/big.txt")" == "0" ]] || { echo "a match where there is none"; exit 1; }
antiword_s=$(median_seconds antiword "$work/big.doc")
ours_text_s=$(median_seconds "$ours" text "$work/big.doc")
grep_s=$(median_seconds grep -c -F "zebra crossing" "$work/big.txt")
ours_match_s=$(median_seconds "$ours" match "zebra crossing" "$work/big.txt")
echo "text: antiword ${antiword_s}s, ours ${ours_text_s}s"
echo "search: grep ${grep_s}s, ours ${ours_match_s}s"
awk -v a="$ours_text_s" -v b="$antiword_s" -v c="$ours_match_s" -v d="$grep_s" \
  'BEGIN { r1 = a / b; r2 = c / d; printf "worst ratio %.3f\n", (r1 > r2 ? r1 : r2) }'
