# Sourced by the hostile source scripts, with the program's and hgzip's paths as its arguments:
# installs the programs into a work folder of their own, sets a state root in it, and gives
# row (one source backed up, restored and compared) and compare. Each row backs up its source with
# "Harrowg9 /B", restores the archive with our engine (hgzip x), unzip and 7z, and compares names,
# bytes, link texts and times with the source. The run exits 0, or 3 where something was left out
# (and logged with its reason); a second run's archive is no larger than the first (the archive,
# inside its source, does not take itself in).
program_built="$(realpath "$1")"
hgzip="$(realpath "$2")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
failed=0

# The programs, installed once below $work as the backup scripts install them.
source "$(dirname "${BASH_SOURCE[0]}")/backup_cases.sh"

fail() {
  failed=1
  row_failed=1
  echo "FAIL $row: $*"
}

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
