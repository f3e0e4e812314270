#!/usr/bin/env bash
# What an unattended backup of 200 files writes to standard error. To a pipe (systemd, cron, a
# log): a line for each phase of the run, never a line per file. On a terminal (under script(1)'s
# pseudo-terminal): one status line redrawn in place with carriage returns, no file on a line of
# its own.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  failed=1
  echo "FAIL $*"
}

HARROWGLEAM_ROOT="$work/install" HG_BUILD_DIR="$(dirname "$(dirname "$program_built")")" \
  "$(dirname "$0")/../../scripts/install.sh" >/dev/null 2>&1 || { echo "FAIL install.sh"; exit 1; }
programs="$work/install/programs"

export HARROWGLEAM_ROOT="$work/root" HOME="$work/root/home" XDG_DATA_HOME="$work/root/home/.local/share"
mkdir -p "$HOME"
"$programs/hg-install" >/dev/null 2>&1
data="$HARROWGLEAM_ROOT/data"
src="$work/src"
for folder in 1 2 3 4; do
  mkdir -p "$src/folder$folder"
  for file in $(seq -w 1 50); do printf 'text %s %s\n' "$folder" "$file" >"$src/folder$folder/item$file.txt"; done
done
"$programs/hg-task" write "$data/Scripts/Many.hgs" source="$src" target="$data/MyBackup/Many.zip" type=0 versions=0 \
  format=0 folders=1 subfolders=1 silent=1 log=2 >/dev/null

# To a pipe.
env -u DISPLAY timeout 120 "$programs/Harrowg9" /B Many.hgs 2>&1 >/dev/null | cat >"$work/piped"
status=${PIPESTATUS[0]}
[[ "$status" == 0 ]] || fail "pipe: exit status $status"
[[ "$(unzip -Z1 "$data/MyBackup/Many.zip" | grep -c 'item.*\.txt$')" == 200 ]] || fail "pipe: the archive lacks files"
grep -q 'item[0-9]*\.txt' "$work/piped" && fail "pipe: per-file lines: $(grep -m 3 'item[0-9]*\.txt' "$work/piped")"
lines=$(wc -l <"$work/piped")
((lines < 40)) || fail "pipe: $lines lines"
grep -q $'\r' "$work/piped" && fail "pipe: carriage returns written"

# On a pseudo-terminal: script(1) gives the program one and copies what it writes.
rm -f "$data/MyBackup/Many.zip"
timeout 120 script -qefc "env -u DISPLAY '$programs/Harrowg9' /B Many.hgs >/dev/null" /dev/null >"$work/terminal" 2>&1
status=$?
[[ "$status" == 0 ]] || fail "terminal: exit status $status"
# The terminal itself ends lines with CR LF; a redraw is a carriage return that no line feed follows.
/usr/bin/python3 - "$work/terminal" <<'PY' || fail "terminal: $(tr '\r' '^' <"$work/terminal" | head -c 600)"
import re, sys
text = open(sys.argv[1], 'rb').read().decode('utf-8', 'replace')
redraws = re.findall(r'\r\x1b\[K([^\r\n]*)', text)
if not any(shown.strip() for shown in redraws):
    sys.exit('no status line redrawn in place')
# What stays on each finished line is what its last carriage return left.
kept = [line.rstrip('\r').split('\r')[-1] for line in text.split('\n')[:-1]]
if any(re.search(r'item\d+\.txt', line) for line in kept):
    sys.exit('a file name stands on a line of its own')
PY

exit $failed
