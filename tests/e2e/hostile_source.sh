#!/usr/bin/env bash
# Sources a hostile user makes on Linux: a pipe, a socket, dangling and looping links, links to a
# folder and to a file, a name with a backslash, a name that is not UTF-8, a private folder, times
# in 1960, 2108 and 2300, paths longer than the engine's item record, and the task's own target
# inside its source. Each row backs up one such source with "Harrowg9 /B", restores the archive
# with our engine (hgzip x), unzip and 7z, and compares names, bytes, link texts and times with
# the source. The run exits 0, or 3 where a pipe, a socket or a path too long was left out (and
# logged with its reason); a second run's archive is no larger than the first (the archive does
# not take itself in).
set -uo pipefail
program_built="$(realpath "$1")"
hgzip="$(realpath "$2")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
failed=0

fail() {
  failed=1
  row_failed=1
  echo "FAIL $row: $*"
}

HARROWGLEAM_ROOT="$work/install" HG_BUILD_DIR="$(dirname "$(dirname "$program_built")")" \
  "$(dirname "$0")/../../scripts/install.sh" >/dev/null 2>&1 || { echo "FAIL install.sh"; exit 1; }
programs="$work/install/programs"

export HARROWGLEAM_ROOT="$work/root" HOME="$work/root/home" XDG_DATA_HOME="$work/root/home/.local/share" TZ=UTC
mkdir -p "$HOME"
"$programs/hg-install" >/dev/null 2>&1
data="$HARROWGLEAM_ROOT/data"

# The private-use form other tools restore a backslash under (U+F05C).
private_backslash=$'\xef\x81\x9c'

# Every entry below the source but the target's folder, pipes and sockets: "type path" lines,
# with the backslash of a name in its private-use form when asked.
entries() {
  (cd "$1" && find . -mindepth 1 -path ./out -prune -o ! -type p ! -type s -printf '%y %p\n') |
    if [[ "${2:-}" == private ]]; then sed "s/\\\\/$private_backslash/g"; else cat; fi | sort
}

# compare SOURCE RESTORED TOOL: the same entries, bytes, link texts and (where the tool keeps
# them) modification times.
compare() {
  local source="$1" restored="$2" tool="$3" form=exact
  [[ "$tool" != ours ]] && form=private
  [[ "$(entries "$source" "$form")" == "$(entries "$restored")" ]] ||
    { fail "$tool: names differ: $(diff <(entries "$source" "$form") <(entries "$restored") | tr '\n' ' ')"; return; }
  while read -r kind path; do
    local from="$source/$path" to="$restored/$path"
    [[ "$tool" != ours ]] && from="$source/${path//$private_backslash/\\}"
    case "$kind" in
      l) [[ "$(readlink "$from")" == "$(readlink "$to")" ]] || fail "$tool: link text of $path"
         # Only our engine gives a link its own time back.
         [[ "$tool" != ours || "$(stat -c %Y "$from")" == "$(stat -c %Y "$to")" ]] || fail "$tool: time of link $path" ;;
      f) cmp -s "$from" "$to" || fail "$tool: bytes of $path"
         # unzip 6.0 reads no NTFS times and no times before 1970: it keeps the DOS time, which
         # holds 1980 to 2107 only.
         local far=0
         [[ "$tool" == unzip && ( "$path" == *1960* || "$path" == *2108* || "$path" == *2300* ) ]] && far=1
         [[ $far == 1 || "$(stat -c %Y "$from")" == "$(stat -c %Y "$to")" ]] ||
           fail "$tool: time of $path: $(stat -c %y "$from") restored as $(stat -c %y "$to")" ;;
    esac
  done < <(entries "$restored")
}

# row NAME EXPECTED-STATUS SETUP [TOOLS [REASON]]: a source with a plain file and what SETUP makes
# in it, restored by each of TOOLS (ours unzip 7z by default); a run that exits 3 logs REASON
# (" [Failed]" by default). With empty_folders=1 the task stores folders as members of their own.
row() {
  row="$1"
  row_failed=0
  local expected="$2" setup="$3" tools="${4-ours unzip 7z}" reason="${5:- [Failed]}"
  src="$HARROWGLEAM_ROOT/src-$row" archive="$HARROWGLEAM_ROOT/src-$row/out/$row.zip"
  mkdir -p "$src/out"
  printf 'base\n' >"$src/base.txt"
  (cd "$src" && eval "$setup") || { fail "setup"; return; }
  "$programs/hg-task" write "$data/Scripts/$row.hgs" source="$src" target="$archive" type=0 versions=0 format=0 \
    folders=1 subfolders=1 silent=1 log=1 "Include Empty Folder=${empty_folders:-0}" >/dev/null
  env -u DISPLAY timeout 120 "$programs/Harrowg9" /B "$row.hgs" >/dev/null 2>&1
  local status=$?
  [[ "$status" == "$expected" ]] || fail "exit status $status, expected $expected"
  if [[ "$expected" == 3 ]]; then
    # grep reads the log itself: behind a pipe, grep -q leaves at its first match and the writer's
    # next write fails, which pipefail reports as a miss.
    grep -qF "$reason" "$data/Logs/$row.log" || fail "what was left out is not logged with \"$reason\""
  fi
  [[ -f "$archive" ]] || { fail "no archive"; return; }
  local first
  first="$(stat -c %s "$archive")"

  restored="$work/restored-$row"
  for tool in $tools; do
    case "$tool" in
      ours) "$hgzip" x "$archive" "$restored/ours" >/dev/null 2>&1 || fail "hgzip x failed" ;;
      unzip) unzip -q "$archive" -d "$restored/unzip" >/dev/null 2>&1 || fail "unzip failed" ;;
      7z) 7z x -y -o"$restored/7z" "$archive" >/dev/null 2>&1 || fail "7z x failed" ;;
    esac
    compare "$src" "$restored/$tool${src}" "$tool"
  done

  env -u DISPLAY timeout 120 "$programs/Harrowg9" /B "$row.hgs" >/dev/null 2>&1
  local second
  second="$(stat -c %s "$archive")"
  ((second <= first)) || fail "the second run's archive grew from $first to $second bytes"
  [[ $row_failed == 0 ]] && echo "ok   $row"
}

row pipe 3 'mkfifo pipe'
row socket 3 '/usr/bin/python3 -c "import socket; socket.socket(socket.AF_UNIX).bind(\"sock\")"'
row dangling 0 'ln -s nowhere dangling'
row loop 0 'ln -s self self'
# 7-Zip refuses a link that leads through another link ("dangerous link"), from any archive.
row two-link-loop 0 'ln -s two one && ln -s one two' 'ours unzip'
row folder-link 0 'mkdir folder && printf in >folder/in.txt && ln -s folder folder-link'
row file-link 0 'ln -s base.txt file-link && touch -h -d "2001-02-03 04:05:06" file-link'
row backslash 0 'printf odd >"back\\slash.txt"'
row far-dates 0 'printf old >old1960.txt && printf far >far2108.txt && printf later >later2300.txt &&
  touch -d "1960-03-01 12:00:00" old1960.txt && touch -d "2108-06-01 12:00:00" far2108.txt &&
  touch -d "2300-06-01 12:00:00" later2300.txt'

# A name from another code page is stored as its bytes, so that every tool opens the archive.
# (unzip 6.0 drops the byte 0xff from any name, also from the archives of Info-ZIP's own zip.)
row not-utf8 0 'printf odd >$'"'"'\xff\xfe.txt'"'"'' 'ours 7z'
members="$(unzip -Z1 "$archive" | grep -c .)"
[[ "$(/usr/bin/python3 -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))' "$archive" 2>&1)" == "$members" ]] ||
  fail "Python's zipfile does not open the archive"
[[ "$(bsdtar -tf "$archive" 2>/dev/null | grep -c .)" == "$members" ]] || fail "bsdtar does not list every member"

# A private folder stays private where unzip restores it (our restore's folder modes aside).
empty_folders=1 row private-folder 0 'mkdir private && printf mine >private/in.txt && chmod 0700 private'
[[ "$(stat -c %a "$restored/unzip$src/private")" == 700 ]] || fail "unzip restores the private folder as $(stat -c %a "$restored/unzip$src/private")"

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
