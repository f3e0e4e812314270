#!/usr/bin/env bash
# A whole restore (hg_restore_request: progress thread, restore thread, the single-call ZIP
# worker) against Info-ZIP "unzip -o" of the same archive, on two shapes:
#   - 20,000 small text files of 240 bytes in folders of 1,000, backed up by our engine;
#   - 1,000,000 empty members in folders of 10,000 (an archive made by Python's zipfile), where
#     only the cost per member counts.
# Medians of interleaved runs, each after the page cache was written back: HG_BENCH_RUNS (5) of
# the small files, HG_BENCH_EMPTY_RUNS (3) of the empty members. Last line:
# "ratio_vs_unzip X empty_members_vs_unzip Y load_start L load_end L", each ratio our median
# seconds / unzip's.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
empty_runs="${HG_BENCH_EMPTY_RUNS:-3}"
empty_members="${HG_BENCH_EMPTY_MEMBERS:-1000000}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
restore="$PWD/$build_dir/bin/hg_restore_request"
hgzip="$PWD/$build_dir/bin/hgzip"
for tool in unzip python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
source bench/timing.sh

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
small_archive="$work/small.zip"
"$hgzip" a "$small_archive" 5 "$small" >/dev/null

empty_archive="$work/empty.zip"
python3 - "$empty_archive" "$empty_members" <<'PY'
import sys, zipfile
count = int(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as archive:
    for i in range(count):
        info = zipfile.ZipInfo('d%03d/f%06d' % (i // 10000, i), (2024, 1, 1, 0, 0, 0))
        info.external_attr = 0o644 << 16
        archive.writestr(info, b'')
PY

# Times both tools, interleaved, on one archive; prints "<ours/unzip>" after a line of medians.
# CHECK compares the two restored folders.
compare() {
  local name="$1" archive="$2" count="$3" check="$4" ours=() theirs=()
  echo "$name: archive $(du -h "$archive" | cut -f1)" >&2
  for _ in $(seq 1 "$count"); do
    rm -rf "$work/out_ours" "$work/out_unzip"
    settle
    ours+=("$(time_of "$restore" "$archive" "$work/out_ours")")
    settle
    theirs+=("$(time_of unzip -qq -o "$archive" -d "$work/out_unzip")")
  done
  "$check" || { echo "our restore of $name differs from unzip's" >&2; exit 1; }
  local our_median unzip_median
  our_median=$(printf '%s\n' "${ours[@]}" | median)
  unzip_median=$(printf '%s\n' "${theirs[@]}" | median)
  echo "$name: restore median ${our_median}s, unzip median ${unzip_median}s over $count runs" >&2
  awk -v a="$our_median" -v b="$unzip_median" 'BEGIN { printf "%.3f\n", a / b }'
}

same_small_tree() { diff -r "$small" "$work/out_ours/${small#/}" >/dev/null && diff -r "$small" "$work/out_unzip/${small#/}" >/dev/null; }
same_empty_tree() {
  [[ "$(find "$work/out_ours" -type f -empty | wc -l)" == "$empty_members" ]] &&
    [[ "$(find "$work/out_unzip" -type f -empty | wc -l)" == "$empty_members" ]]
}

settle
load_start=$(load_now)
small_ratio=$(compare "20,000 small files" "$small_archive" "$runs" same_small_tree)
empty_ratio=$(compare "$empty_members empty members" "$empty_archive" "$empty_runs" same_empty_tree)
echo "ratio_vs_unzip $small_ratio empty_members_vs_unzip $empty_ratio load_start $load_start load_end $(load_now)"
