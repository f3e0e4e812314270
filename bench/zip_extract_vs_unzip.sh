#!/usr/bin/env bash
# Extraction speed of our ZIP engine (hgzip x) against Info-ZIP unzip on two shapes, each
# archived once by Info-ZIP zip: a mixed corpus (text, program binaries, already-compressed
# files), and 20,000 small deflated files of 240 bytes in folders of 1,000 (a photo or source
# tree). Last line: "ratio <our median seconds / unzip median seconds>" of the worse shape.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
hgzip="$PWD/$build_dir/bin/hgzip"
for tool in zip unzip python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
mkdir -p "$corpus/text" "$corpus/bin" "$corpus/packed"

# Text: generated prose-like lines and numbers, many small and a few large files.
for i in $(seq 1 400); do
  seq "$i" 7 $((i * 400)) | sed "s/^/record $i value /" > "$corpus/text/small_$i.txt"
done
for i in 1 2 3 4; do
  seq 1 1500000 | sed "s/$/ of the long listing $i/" > "$corpus/text/large_$i.txt"
done
# Binaries: the system's own programs and libraries.
mapfile -t binaries < <(find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -size +20k -size -4M 2>/dev/null)
for f in "${binaries[@]:0:300}"; do cp "$f" "$corpus/bin/" 2>/dev/null || true; done
# Already compressed: gzip of text, random data.
for i in 1 2 3 4 5 6; do
  gzip -c "$corpus/text/large_$((i % 4 + 1)).txt" > "$corpus/packed/p$i.gz"
  head -c $((8 * 1024 * 1024)) /dev/urandom > "$corpus/packed/r$i.bin"
done

# Many small files: 20 folders of 1,000 files of 240 bytes of text.
small="$work/small"
python3 - "$small" <<'PY'
import os, random, sys
random.seed(1)
words = ['alpha', 'beta', 'gamma', 'delta', 'record', 'value', 'backup', 'restore', 'folder', 'member']
for f in range(20):
    folder = os.path.join(sys.argv[1], 'd%02d' % f)
    os.makedirs(folder)
    for i in range(1000):
        with open(os.path.join(folder, 'f%04d.txt' % i), 'w') as out:
            out.write(' '.join(random.choice(words) for _ in range(60))[:240])
PY

source bench/timing.sh

# Times both tools on one tree's archive; prints "<ours/unzip>" after a line of medians.
compare() {
  local name="$1" tree="$2" archive="$work/$1.zip" ours=() theirs=()
  (cd "$tree" && zip -qr "$archive" .)
  echo "$name: $(du -sh "$tree" | cut -f1) in $(find "$tree" -type f | wc -l) files; archive $(du -h "$archive" | cut -f1)" >&2
  for _ in $(seq 1 "$runs"); do
    rm -rf "$work/out_ours" "$work/out_unzip"
    sync
    ours+=("$(time_of "$hgzip" x "$archive" "$work/out_ours")")
    theirs+=("$(time_of unzip -qq -o "$archive" -d "$work/out_unzip")")
  done
  diff -r "$tree" "$work/out_ours" >/dev/null || { echo "our extraction of $name differs from its tree" >&2; exit 1; }
  local our_median unzip_median
  our_median=$(printf '%s\n' "${ours[@]}" | median)
  unzip_median=$(printf '%s\n' "${theirs[@]}" | median)
  echo "$name: hgzip median ${our_median}s, unzip median ${unzip_median}s over $runs runs" >&2
  awk -v a="$our_median" -v b="$unzip_median" 'BEGIN { printf "%.3f\n", a / b }'
}

mixed_ratio=$(compare mixed "$corpus")
small_ratio=$(compare small "$small")
echo "ratio_mixed $mixed_ratio"
echo "ratio_small_files $small_ratio"
awk -v a="$mixed_ratio" -v b="$small_ratio" 'BEGIN { printf "ratio %.3f\n", (a > b ? a : b) }'
