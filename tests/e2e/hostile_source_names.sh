#!/usr/bin/env bash
# Names a hostile user gives on Linux: a backslash in a name, a name that is not UTF-8, and paths
# longer than the engine's item record (left out by name, exit 3). Rows as hostile_source_rows.sh
# runs them.
set -uo pipefail
source "$(dirname "$0")/hostile_source_rows.sh"

row backslash 0 'printf odd >"back\\slash.txt"'

# A name from another code page is stored as its bytes, so that every tool opens the archive.
# (unzip 6.0 drops the byte 0xff from any name, also from the archives of Info-ZIP's own zip.)
row not-utf8 0 'printf odd >$'"'"'\xff\xfe.txt'"'"'' 'ours 7z'
members="$(unzip -Z1 "$archive" | grep -c .)"
[[ "$(/usr/bin/python3 -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))' "$archive" 2>&1)" == "$members" ]] ||
  fail "Python's zipfile does not open the archive"
[[ "$(bsdtar -tf "$archive" 2>/dev/null | grep -c .)" == "$members" ]] || fail "bsdtar does not list every member"

# Nine folders of 80 Chinese characters: the two files below them are left out, by name, rather
# than stored under one cut name.
long="$(printf '\xe6\x96\x87%.0s' {1..80})"
row long-paths 3 "mkdir -p $long/$long/$long/$long/$long/$long/$long/$long/$long &&
  printf one >$long/$long/$long/$long/$long/$long/$long/$long/$long/one.txt &&
  printf two >$long/$long/$long/$long/$long/$long/$long/$long/$long/two.txt" '' ' [Path too long]'
for name in one two; do
  grep -qF "$name.txt [Path too long]" "$data/Logs/$row.log" || fail "$name.txt is not logged"
done
[[ "$(unzip -Z1 "$archive" | grep -c 'one.txt\|two.txt')" == 0 ]] || fail "a cut name was stored"
unzip -Z1 "$archive" | grep -q 'base.txt$' || fail "the rest was not stored"

exit "$failed"
