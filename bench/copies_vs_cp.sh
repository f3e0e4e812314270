#!/usr/bin/env bash
# A plain-copy backup task run as the scheduler runs it ("Harrowg9 /B", no display, a private
# state root) against cp -a and rsync -a, on two shapes this script makes: a mixed tree (about
# HG_BENCH_MB MB, 100 by default, of text, binary and random files in nested folders) and
# HG_BENCH_SMALL (20,000) small files. Each tool copies into an empty folder; the median of 5
# runs each, wall time from start to exit (our run includes its scan, catalog and journal).
# Last line:
#   ratio <ours / cp -a of the worse shape>   (goal <= 1.5)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
megabytes="${HG_BENCH_MB:-100}"
small_files="${HG_BENCH_SMALL:-20000}"
for tool in cp rsync python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
source bench/timing.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
install_privately
data="$HARROWGLEAM_ROOT/data"

python3 - "$work/mixed" "$megabytes" "$work/small" "$small_files" <<'PY'
import os, random, sys
mixed, megabytes, small, small_count = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
random.seed(46)
def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
budget, i = megabytes * 1024 * 1024, 0
while budget > 0:
    kind = i % 3
    size = min(budget, [random.randint(1, 64) * 1024, random.randint(256, 4096) * 1024, random.randint(1, 8) << 20][kind])
    data = os.urandom(size) if kind == 2 else (b"backup %d " % i) * (size // 10 + 1)
    write(f"{mixed}/d{i % 7}/e{i % 5}/f{i:05}.{['txt', 'bin', 'dat'][kind]}", data[:size])
    budget, i = budget - size, i + 1
for i in range(small_count):
    write(f"{small}/d{i % 100:02}/s{i:05}.txt", os.urandom(random.randint(300, 3000)))
PY

for shape in mixed small; do
  "$bin/hg-task" write "$data/Scripts/$shape.hgs" source="$work/$shape" subfolders=1 target="$work/out" \
    type=0 versions=0 format=2 folders=2 media=fixed silent=1 log=0 >/dev/null
done

ours() { env -u DISPLAY "$program" /B "$1.hgs" >/dev/null 2>&1; }
cp_a() { cp -a "$work/$1/." "$work/out"; }
rsync_a() { rsync -a "$work/$1/" "$work/out/"; }

ratio=0
for shape in mixed small; do
  echo "$shape: $(du -sh "$work/$shape" | cut -f1) in $(find "$work/$shape" -type f | wc -l) files on $(nproc) cores"
  declare -A median_of=()
  for tool in ours cp_a rsync_a; do
    for _ in 1 2 3 4 5; do
      rm -rf "$work/out"
      mkdir -p "$work/out"
      sync
      time_of "$tool" "$shape"
    done >"$work/times"
    median_of[$tool]=$(median <"$work/times")
    echo "  $tool ${median_of[$tool]} s"
  done
  diff -r "$work/$shape" "$work/out" >/dev/null || { echo "our copy of $shape differs" >&2; exit 1; }
  shape_ratio=$(awk -v a="${median_of[ours]}" -v b="${median_of[cp_a]}" 'BEGIN { printf "%.2f\n", a / b }')
  echo "  ours / cp -a $shape_ratio, ours / rsync -a $(awk -v a="${median_of[ours]}" -v b="${median_of[rsync_a]}" 'BEGIN { printf "%.2f\n", a / b }')"
  ratio=$(awk -v a="$ratio" -v b="$shape_ratio" 'BEGIN { print (b > a ? b : a) }')
done
echo "ratio $ratio"
