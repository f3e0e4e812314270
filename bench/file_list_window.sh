#!/usr/bin/env bash
# The file list's window on a virtual display with a catalog of 100,000 entries: listing it (rows,
# first sort, first paint), sorting it again by size and then by type as header clicks do, and
# switching to the list layout. The goal is that the details layout stays under a second; the
# list and icon layouts are a plain list the toolkit measures name by name, and are slower.
# Last line: "file_list_100k seconds <median listing> sort_seconds <median size sort>
# type_sort_seconds <median type sort> list_layout_seconds <median list layout>".
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
entries="${HG_BENCH_ENTRIES:-100000}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
cmake --build "$build_dir" --target hg_file_list_window >/dev/null
program="$PWD/$build_dir/bin/hg_file_list_window"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
mkdir -p "$HARROWGLEAM_ROOT"

source bench/timing.sh
lists=()
sorts=()
types=()
layouts=()
for _ in $(seq 1 "$runs"); do
  line="$(tests/support/with-xvfb.sh "$program" "$entries" | tail -n 1)"
  read -r _ _ list _ sort _ type _ layout <<<"$line"
  lists+=("$list")
  sorts+=("$sort")
  types+=("$type")
  layouts+=("$layout")
done
list_median=$(printf '%s\n' "${lists[@]}" | median)
sort_median=$(printf '%s\n' "${sorts[@]}" | median)
type_median=$(printf '%s\n' "${types[@]}" | median)
layout_median=$(printf '%s\n' "${layouts[@]}" | median)
echo "$entries entries over $runs runs"
printf 'file_list_100k seconds %.3f sort_seconds %.3f type_sort_seconds %.3f list_layout_seconds %.3f\n' \
  "$list_median" "$sort_median" "$type_median" "$layout_median"
