#!/usr/bin/env bash
# Listing a 100,000-member ZIP archive through the listing dispatch (hg_list_archive) against
# Info-ZIP's "unzip -l" of the same archive. The goal is well under a second.
# Runs of ours and unzip alternate. Last line: "listing_100k seconds <our median> ratio_vs_unzip
# <our median / unzip median> load_start <L> load_end <L>".
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
members="${HG_BENCH_MEMBERS:-100000}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
cmake --build "$build_dir" --target hg_list_archive >/dev/null
lister="$PWD/$build_dir/bin/hg_list_archive"
for tool in unzip python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
mkdir -p "$HARROWGLEAM_ROOT"
archive="$work/members.zip"
python3 - "$archive" "$members" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(int(sys.argv[2])):
        z.writestr("folder%03d/member%06d.txt" % (i % 500, i), "line %d\n" % i * (i % 5))
PY
"$lister" "$archive" | grep -qx "$members entries" || { echo "hg_list_archive did not list $members entries"; exit 1; }

source bench/timing.sh
settle
load_start=$(load_now)
ours=()
theirs=()
for _ in $(seq 1 "$runs"); do
  ours+=("$(time_of "$lister" "$archive")")
  theirs+=("$(time_of unzip -l "$archive")")
done
our_median=$(printf '%s\n' "${ours[@]}" | median)
unzip_median=$(printf '%s\n' "${theirs[@]}" | median)
echo "hg_list_archive median ${our_median}s, unzip -l median ${unzip_median}s over $runs runs"
awk -v a="$our_median" -v b="$unzip_median" -v l0="$load_start" -v l1="$(load_now)" \
  'BEGIN { printf "listing_100k seconds %.3f ratio_vs_unzip %.3f load_start %s load_end %s\n", a, a / b, l0, l1 }'
