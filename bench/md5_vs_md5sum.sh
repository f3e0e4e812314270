#!/usr/bin/env bash
# Digest throughput of our MD5 against md5sum on the same 1 GB file (page cache warm for both).
# Last line: "ratio <our throughput / md5sum throughput>" (median of 5 runs each); goal >= 1.2.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_md5_file >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_md5_file"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c 1G /dev/urandom >"$work/data"

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

[[ "$("$ours" "$work/data" | cut -d' ' -f1 | tr A-F a-f)" == "$(md5sum "$work/data" | cut -d' ' -f1)" ]] \
  || { echo "digests differ"; exit 1; }
theirs_s=$(median_seconds md5sum "$work/data")
ours_s=$(median_seconds "$ours" "$work/data")
echo "md5sum ${theirs_s}s, ours ${ours_s}s ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
awk -v a="$theirs_s" -v b="$ours_s" 'BEGIN { printf "ratio %.3f\n", a / b }'
