#!/usr/bin/env bash
# The files Harrowg9 keeps, as a hostile user or program leaves them. Pipes in place of a task
# script, a job file, a catalog and the journal, and the modes of the files holding secrets. Opening a pipe blocks until someone writes to it, so each must be refused at once:
# the program starts, the other tasks run, and the pipe is reported. Every run is bounded by a
# timeout, so a start that blocks fails here instead of hanging.
set -uo pipefail
program="$(realpath "$1")"
bin="$(dirname "$program")"
unset DISPLAY WAYLAND_DISPLAY
source "$(dirname "$0")/fresh_install.sh"
failed=0

install() {
  fresh_install "$bin"
  data="$HARROWGLEAM_ROOT/data"
  scripts="$data/Scripts"
  logs="$data/Logs"
  mkdir -p "$HARROWGLEAM_ROOT/src"
  echo hello >"$HARROWGLEAM_ROOT/src/a.txt"
  for name in Docs Other; do
    "$bin/hg-task" write "$scripts/$name.hgs" source="$HARROWGLEAM_ROOT/src" target="$data/MyBackup/$name.zip" \
      type=0 versions=0 silent=1 log=1 >/dev/null
  done
}

# run NAME WANTED-STATUS ARGS...: Harrowg9 without a display, bounded by a timeout.
run() {
  local name="$1" wanted="$2"
  shift 2
  errors="$(timeout 60 "$program" "$@" 2>&1 >/dev/null)"
  local status=$?
  if [[ "$status" == "$wanted" ]]; then
    echo "ok   $name (exit $status)"
  else
    failed=1
    echo "FAIL $name: exit status $status, not $wanted${errors:+; stderr: $errors}"
  fi
}

# reported NAME TEXT FILE: the text is in the file (a log).
reported() {
  if grep -qF -- "$2" "$3" 2>/dev/null; then
    echo "ok   $1"
  else
    failed=1
    echo "FAIL $1: $3 lacks: $2"
    [[ -f "$3" ]] && sed 's/^/  log: /' "$3"
  fi
}

install
mkdir -p "$data/Backup Sets/Pipe"
mkfifo "$scripts/Pipe.hgs"
run "the other task beside a pipe as task script" 0 /B Docs.hgs
reported "the other task's run is logged" "Backup - Docs is done." "$logs/Harrowg9.log"
run "a pipe as the task script run" 1 /B Pipe.hgs
reported "the pipe as task script is reported" "Task script file $scripts/Pipe.hgs cannot be read" "$logs/Harrowg9.log"

install
mkfifo "$scripts/Docs.hgj"
# A job file that cannot be read is set aside and written anew; the run is incomplete.
run "a pipe as job file" 3 /B Docs.hgs
reported "the pipe as job file is reported" "Invalid or empty task journal file!" "$logs/Harrowg9.log"
reported "the pipe as job file is set aside" "could not be read; it was moved to" "$logs/Harrowg9.log"
[[ -f "$scripts/Docs.hgj" ]] || { failed=1; echo "FAIL no job file was written in the pipe's place"; }
run "the other task beside a pipe as job file" 0 /B Other.hgs

install
run "a first run writes the catalog" 0 /B Docs.hgs
catalog="$data/Backup Sets/Docs/Docs.zif"
rm -f "$catalog" && mkfifo "$catalog"
run "a pipe as catalog" 0 /B Docs.hgs
[[ -f "$catalog" ]] || { failed=1; echo "FAIL the run's catalog did not take the pipe's place"; }
run "the other task beside a pipe as catalog" 0 /B Other.hgs

install
mkdir -p "$logs"
mkfifo "$logs/harrowgleam.his"
# The run is made, its record cannot be kept: said, and the run is incomplete.
run "a pipe as journal" 3 /B Docs.hgs
reported "the journal that cannot be written is named" "harrowgleam.his" "$logs/Harrowg9.log"
run "the other task beside a pipe as journal" 3 /B Other.hgs

# Files that hold codes and passwords are the user's alone, and so are the folders made for them.
# mode NAME WANTED PATH: the permission bits of the path.
mode() {
  local actual
  actual="$(stat -c %a "$3" 2>&1)"
  if [[ "$actual" == "$2" ]]; then
    echo "ok   $1 is $2"
  else
    failed=1
    echo "FAIL $1: mode $actual, not $2"
  fi
}
install
"$bin/hg-task" write "$scripts/Coded.hgs" source="$HARROWGLEAM_ROOT/src" target="$data/MyBackup/Coded.zip" \
  code=Secret7 silent=1 >/dev/null
run "a run of a task with a code" 0 /B Coded.hgs
mode "the task script with a code" 600 "$scripts/Coded.hgs"
mode "the job file" 600 "$scripts/Coded.hgj"
mode "the user's settings hive" 600 "$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive"
mode "the task scripts' folder" 700 "$scripts"
mode "the backup sets' folder" 700 "$data/Backup Sets"
mode "the settings folder" 700 "$HARROWGLEAM_ROOT/config"
# A task script others could read becomes private when it is written again.
chmod 0644 "$scripts/Docs.hgs"
"$bin/hg-task" write "$scripts/Docs.hgs" source="$HARROWGLEAM_ROOT/src" target="$data/MyBackup/Docs.zip" code=Other8 \
  >/dev/null
mode "a task script rewritten with a code" 600 "$scripts/Docs.hgs"

exit "$failed"
