#!/usr/bin/env bash
# What a user who owns part of a source can change while a backup of it runs (as root, nightly):
# a folder swapped for a link to a folder the user may not read, a file swapped for a pipe, a
# small file grown huge. Each run is held at one known open (held_call.cpp, preloaded) while the
# change is made, so that no case depends on timing. Whatever was swapped in is never stored nor
# even opened, the item is named " [Changed]" and the run exits 3; a file grown since the scan
# is read in chunks, in little memory.
set -uo pipefail
program_built="$(realpath "$1")"
held_call="$(realpath "$3")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"

# A user's folder in the source, and a folder of another owner outside it whose files the user
# must not get into the backup: one of the same name, with bytes of its own.
user_and_other() {
  new_root
  docs="$src/u/docs"
  other="$HARROWGLEAM_ROOT/other"
  mkdir -p "$docs" "$other"
  printf 'mine\n' >"$docs/secret.txt"
  printf 'OTHER-OWNER-BYTES\n' >"$other/secret.txt"
}

# held_run TASK KIND NAME CHANGE: runs the task, held at the first open of kind KIND (list, path,
# read, any) of a path ending in NAME; CHANGE runs in the source meanwhile. Sets status, peak (the
# run's peak resident memory in KB) and opened (where the run opened things named NAME).
held_run() {
  local name="$1" kind="$2" held="$3" change="$4" hold
  hold="$(mktemp -d "$work/hold.XXXX")"
  HG_HOLD_NAME="$held" HG_HOLD_KIND="$kind" HG_HOLD_DIR="$hold" LD_PRELOAD="$held_call" \
    /usr/bin/python3 -c '
import resource, subprocess, sys
status = subprocess.call(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
open(sys.argv[1], "w").write("%d %d" % (status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
' "$hold/outcome" env -u DISPLAY timeout 300 "$programs/Harrowg9" /B "$name.hgs" &
  local pid=$!
  for ((i = 0; i < 1200; ++i)); do
    [[ -e "$hold/held" ]] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
  done
  if [[ -e "$hold/held" ]]; then
    (cd "$src" && eval "$change") || fail "the change failed"
  else
    fail "the run never came to the $kind open of $held"
  fi
  touch "$hold/release"
  wait "$pid"
  read -r status peak <"$hold/outcome"
  opened="$(cat "$hold/opens" 2>/dev/null)"
}

# stored_bytes TASK: every member's bytes of the task's archive.
stored_bytes() { unzip -p "$data/MyBackup/$1.zip" 2>/dev/null; }

begin "a folder swapped for a link while the scan lists it"
user_and_other
task Scan
held_run Scan list docs 'mv u/docs u/docs.old && ln -s "$other" u/docs'
[[ "$status" == 3 ]] || fail "exit status $status: $(last_line Scan)"
task_log Scan | grep -qF "$docs [Changed]" || fail "the folder is not named: $(task_log Scan)"
stored_bytes Scan | grep -q OTHER-OWNER && fail "the other owner's file was stored"
unzip -Z1 "$data/MyBackup/Scan.zip" | grep -q 'u/docs/.' && fail "something of the swapped folder was stored"
end

# Opening is already too much: a device or a pipe may act on an open alone.
begin "a folder swapped for a link before the packer opens it"
user_and_other
task Packer
held_run Packer path docs 'mv u/docs u/docs.old && ln -s "$other" u/docs'
[[ "$opened" == *"$other/"* ]] && fail "a file of the folder swapped in was opened"
stored_bytes Packer | grep -q OTHER-OWNER && fail "the other owner's file was stored"
[[ "$status" == 3 ]] || fail "exit status $status: $(last_line Packer)"
task_log Packer | grep -qF "$docs/secret.txt [Changed]" || fail "the file is not named: $(task_log Packer)"
end

begin "a folder swapped for a link before a plain copy opens its file"
user_and_other
task Copies target="$data/Copies" format=2 folders=2 media=fixed
held_run Copies any secret.txt 'mv u/docs u/docs.old && ln -s "$other" u/docs'
[[ "$status" == 3 ]] || fail "exit status $status: $(last_line Copies)"
grep -rq OTHER-OWNER "$data/Copies" && fail "the other owner's file was copied"
task_log Copies | grep -qF "$docs/secret.txt [Changed]" || fail "the file is not named: $(task_log Copies)"
end

# A file turned into a pipe is no longer the file the scan saw: named so, not as one in use.
for format in 0 2; do
  begin "a file swapped for a pipe before it is read, format $format"
  new_root
  if [[ $format == 0 ]]; then task Pipe; else task Pipe target="$data/Copies" format=2 folders=2 media=fixed; fi
  held_run Pipe any a.txt 'rm a.txt && mkfifo a.txt'
  [[ "$status" == 3 ]] || fail "exit status $status: $(last_line Pipe)"
  task_log Pipe | grep -qF "$src/a.txt [Changed]" || fail "the file is not named as changed: $(task_log Pipe)"
  task_log Pipe | grep -qF "[Locked]" && fail "the file is named as locked"
  end
done

begin "a small file grown huge before it is read"
new_root
head -c 102400 /dev/urandom >"$src/grown.bin"
task Grown
held_run Grown read grown.bin 'truncate -s 1G grown.bin'
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Grown)"
((peak < 300 * 1024)) || fail "the run took $((peak / 1024)) MB at its peak"
[[ "$(unzip -Z -l "$data/MyBackup/Grown.zip" | awk '/grown.bin$/ { print $4 }')" == 1073741824 ]] ||
  fail "the file is not stored at its size now: $(unzip -Z -l "$data/MyBackup/Grown.zip")"
end

exit "$failed"
