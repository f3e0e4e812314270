#!/usr/bin/env bash
# A whole restore (hg_restore_request: progress thread, restore thread, the single-call ZIP
# worker) of a backup made by our engine, against Info-ZIP "unzip -o" of the same archive. The
# backup holds a mixed tree (text, program binaries, incompressible data) and 10,000 small text
# files in folders of 1,000. Median of 5 runs each (HG_BENCH_RUNS). Last line:
# "ratio <our median seconds / unzip median seconds>".
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
restore="$PWD/$build_dir/bin/hg_restore_request"
hgzip="$PWD/$build_dir/bin/hgzip"
for tool in unzip python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
tree="$work/tree"
mkdir -p "$tree/text" "$tree/bin" "$tree/packed"
for i in $(seq 1 200); do
  seq "$i" 7 $((i * 400)) | sed "s/^/record $i value /" > "$tree/text/small_$i.txt"
done
for i in 1 2; do
  seq 1 1500000 | sed "s/$/ of the long listing $i/" > "$tree/text/large_$i.txt"
done
mapfile -t binaries < <(find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -size +20k -size -4M 2>/dev/null)
for f in "${binaries[@]:0:150}"; do cp "$f" "$tree/bin/" 2>/dev/null || true; done
for i in 1 2 3; do head -c $((8 * 1024 * 1024)) /dev/urandom > "$tree/packed/r$i.bin"; done
python3 - "$tree/small" <<'PY'
import os, random, sys
random.seed(1)
words = ['alpha', 'beta', 'gamma', 'delta', 'record', 'value', 'backup', 'restore', 'folder', 'member']
for f in range(10):
    folder = os.path.join(sys.argv[1], 'd%02d' % f)
    os.makedirs(folder)
    for i in range(1000):
        with open(os.path.join(folder, 'f%04d.txt' % i), 'w') as out:
            out.write(' '.join(random.choice(words) for _ in range(60))[:240])
PY

archive="$work/backup.zip"
"$hgzip" a "$archive" 5 "$tree" >/dev/null
echo "backup: $(du -sh "$tree" | cut -f1) in $(find "$tree" -type f | wc -l) files; archive $(du -h "$archive" | cut -f1)" >&2

source bench/timing.sh
ours=() theirs=()
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/out_ours" "$work/out_unzip"
  sync
  ours+=("$(time_of "$restore" "$archive" "$work/out_ours")")
  theirs+=("$(time_of unzip -qq -o "$archive" -d "$work/out_unzip")")
done
diff -r "$tree" "$work/out_ours/${tree#/}" >/dev/null || { echo "the restored tree differs from the backed-up one" >&2; exit 1; }
our_median=$(printf '%s\n' "${ours[@]}" | median)
unzip_median=$(printf '%s\n' "${theirs[@]}" | median)
echo "restore median ${our_median}s, unzip median ${unzip_median}s over $runs runs" >&2
awk -v a="$our_median" -v b="$unzip_median" 'BEGIN { printf "ratio %.3f\n", a / b }'
