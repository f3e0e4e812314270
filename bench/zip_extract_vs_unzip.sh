#!/usr/bin/env bash
# Extraction speed of our ZIP engine (hgzip x) against Info-ZIP unzip on one mixed corpus
# (text, program binaries, already-compressed files), archived once by Info-ZIP zip.
# Last line: "ratio <our median seconds / unzip median seconds>".
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
hgzip="$PWD/$build_dir/bin/hgzip"
for tool in zip unzip; do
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

archive="$work/corpus.zip"
(cd "$corpus" && zip -qr "$archive" .)
echo "corpus: $(du -sh "$corpus" | cut -f1) in $(find "$corpus" -type f | wc -l) files; archive $(du -h "$archive" | cut -f1)"

source bench/timing.sh

ours=()
theirs=()
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/out_ours" "$work/out_unzip"
  sync
  ours+=("$(time_of "$hgzip" x "$archive" "$work/out_ours")")
  theirs+=("$(time_of unzip -qq -o "$archive" -d "$work/out_unzip")")
done
diff -r "$corpus" "$work/out_ours" >/dev/null || { echo "our extraction differs from the corpus"; exit 1; }
our_median=$(printf '%s\n' "${ours[@]}" | median)
unzip_median=$(printf '%s\n' "${theirs[@]}" | median)
echo "hgzip median ${our_median}s, unzip median ${unzip_median}s over $runs runs"
awk -v a="$our_median" -v b="$unzip_median" 'BEGIN { printf "ratio %.3f\n", a / b }'
