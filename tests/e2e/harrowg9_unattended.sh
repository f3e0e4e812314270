#!/usr/bin/env bash
# Harrowg9 started as the scheduler, a service or a shell starts it, without a display. Each case
# runs on a fresh installation under its own state root and names the exit status it must end
# with and what its stderr and its program log must hold. A process ends as its last run ends,
# or at its exit timer's tick (every five seconds) when no run was counted.
set -uo pipefail
program="$(realpath "$1")"
bin="$(dirname "$program")"
unset DISPLAY WAYLAND_DISPLAY
source "$(dirname "$0")/fresh_install.sh"
failed=0

install() {
  fresh_install "$bin"
  scripts="$(find "$HARROWGLEAM_ROOT" -type d -name Scripts | head -n 1)"
  log="$(find "$HARROWGLEAM_ROOT" -type d -name Logs | head -n 1)/Harrowg9.log"
  user_hive="$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive"
  mkdir -p "$HARROWGLEAM_ROOT/src"
  "$bin/hg-task" write "$scripts/Daily.hgs" source="$HARROWGLEAM_ROOT/src" target='D:\Backups\Daily.zip' >/dev/null
  "$bin/hg-task" write "$scripts/../Up.hgs" source="$HARROWGLEAM_ROOT/src" target='D:\Backups\Up.zip' >/dev/null
  sets="$(dirname "$scripts")/Backup Sets"
}

finished() { echo "Backup - $1 is done."; }

# The processes of the program named $1 that run under this case's root.
root_programs() {
  local entry
  for entry in $(grep -lszxF "HARROWGLEAM_ROOT=$HARROWGLEAM_ROOT" /proc/[0-9]*/environ); do
    entry="${entry%/environ}"
    [[ "$(cat "$entry/comm" 2>/dev/null)" == "$1" ]] && echo "${entry#/proc/}"
  done
}

# expect NAME STATUS STDERR-TEXT LOG-FILE LOG-TEXT -- COMMAND...: fixed texts, empty for none.
expect() {
  local name="$1" status="$2" stderr_text="$3" log_file="$4" log_text="$5"
  shift 6
  local errors actual
  errors="$(timeout 60 "$@" 2>&1 >/dev/null)"
  actual=$?
  local problems=()
  [[ "$actual" == "$status" ]] || problems+=("exit status $actual, not $status")
  [[ -z "$stderr_text" || "$errors" == *"$stderr_text"* ]] || problems+=("stderr lacks: $stderr_text")
  if [[ -n "$log_text" ]] && ! grep -qF -- "$log_text" "$log_file" 2>/dev/null; then
    problems+=("$log_file lacks: $log_text")
  fi
  if ((${#problems[@]})); then
    failed=1
    echo "FAIL $name"
    printf '  %s\n' "${problems[@]}"
    echo "  stderr: $errors"
    [[ -f "$log_file" ]] && sed 's/^/  log: /' "$log_file"
  else
    echo "ok   $name (exit $actual)"
  fi
}

# Arguments from a shell, in every form a path takes.
# The run finds nothing to back up and ends; nothing is left pending, and the exit timer ends the
# process.
install
expect "relative script name" 0 "" "$log" "$(finished Daily)" -- "$program" /B Daily.hgs
for line in "User Harrowgleam - Starts" "User Harrowgleam - Backup - Daily is starting." "User Harrowgleam - Harrowgloam Exit"; do
  grep -qF "$line" "$log" || { failed=1; echo "FAIL the log lacks: $line"; }
done
# The user scheduler starts at logon or from the window: a run without a display leaves none.
schedulers="$(root_programs hgmSche)"
if [[ -n "$schedulers" ]]; then
  failed=1; echo "FAIL a run without a display started the user scheduler"
  kill $schedulers
fi
install
expect "relative name above the script folder" 0 "" "$log" "$(finished Up)" -- "$program" /B '..\Up.hgs'
install
expect "drive-relative name" 1 "Cannot locate task script file C:rel.hgs!" "$log" "Cannot locate task script file C:rel.hgs!" -- "$program" /B C:rel.hgs
install
expect "absolute POSIX path" 0 "" "$log" "$(finished Daily)" -- "$program" /B "$scripts/Daily.hgs"
install
# The cipher library, loaded when the task file is first read, cannot be: the run names it and
# fails; the program starts and never crashes.
mkdir -p "$HARROWGLEAM_ROOT/no-crypto" && echo "not a library" >"$HARROWGLEAM_ROOT/no-crypto/libcrypto.so.3"
expect "cipher library that cannot be loaded" 1 "libcrypto.so.3 cannot be loaded" "$log" "" -- \
  env LD_LIBRARY_PATH="$HARROWGLEAM_ROOT/no-crypto" "$program" /B Daily.hgs
install
expect "missing script" 1 "Failed to backup.  Cannot locate task script file $scripts/Missing.hgs!" "$log" "Failed to backup.  Cannot locate task script file" -- "$program" /B Missing.hgs
install
rm -r "$sets/Daily"
expect "script of no listed task" 1 "Cannot locate task script file $scripts/Daily.hgs in the list!" "$log" "in the list!" -- "$program" /B Daily.hgs
install
expect "batch with nothing to do" 1 "Batch backup: no task is ticked" "$log" "Batch backup: no task is ticked" -- "$program" /B
install
# A relative path with folders is taken from the current folder; the message names it in POSIX form.
expect "line break inside a path" 1 'Cannot locate task script file ' "$log" 'Forged.hgs\n01/01/24 9:00 AM User Harrowgleam - Forged line' -- "$program" /B $'Forged.hgs\n01/01/24 9:00 AM User Harrowgleam - Forged line'
if grep -q '^01/01/24' "$log"; then failed=1; echo "FAIL a path started a log line of its own"; fi

# hg-task's help says what "versions" does: any value above 0 keeps every stamped archive.
help="$("$bin/hg-task" --help)"
if [[ "$help" == *"versions "*"above 0 every run makes a new archive stamped with its date and time and all are kept"* &&
      "$help" != *"keep N stamped versions"* ]]; then
  echo "ok   hg-task's help on versions"
else
  failed=1; echo "FAIL hg-task's help on versions: $(grep -F versions <<<"$help" | head -n 1)"
fi

# Starts that cannot log or cannot know their folders.
install
rm "$user_hive"
expect "empty settings store" 1 'Fails to locate system folder ("Backup Set Path" is not set' "$HARROWGLEAM_ROOT/data/Harrowg9.log" "User Harrowgleam - Fails to locate system folder" -- "$program" /B Daily.hgs
install
sed -i '/"Log Folder Path"/d' "$user_hive"
expect "settings store without a log folder" 1 'Fails to locate system folder ("Log Folder Path" is not set' "$HARROWGLEAM_ROOT/data/Harrowg9.log" "Fails to locate system folder" -- "$program" /B Daily.hgs
install
rm "$user_hive" && mkdir "$user_hive"
expect "unreadable settings store" 1 "Fails to locate system folder" "$HARROWGLEAM_ROOT/data/Harrowg9.log" "Fails to locate system folder" -- "$program" /B Daily.hgs
install
expect "/S without a user" 2 "No user name follows /S; not started" "$HARROWGLEAM_ROOT/data/Harrowg9s.log" "System Harrowgleam - No user name follows /S" -- "$program" /B Daily.hgs /S

# A service child runs as its user: its log lies with the user's logs, not beside the program. The
# user's first start copies the folder settings to where a service child finds them.
install
timeout 60 "$program" /B >/dev/null 2>&1
expect "service child" 0 "" "$(dirname "$log")/Harrowg9s.log" "System Harrowgleam - Harrowgloam Exit" -- "$program" /B Daily.hgs /S "$(id -un)"
if grep -qsF "$HARROWGLEAM_ROOT" "$bin/Harrowg9s.log"; then failed=1; echo "FAIL the service child wrote beside the program"; fi

# "/Quit" from a second process while a run goes on (held after it registered by the test root's
# "hold-runs"): the headless first process answers No to the close question, lets the run end and
# then ends by its exit timer.
wait_for() {
  local deadline=$((SECONDS + 60))
  until grep -qF -- "$1" "$log" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
install
touch "$HARROWGLEAM_ROOT/hold-runs"
"$program" /B Daily.hgs >/dev/null 2>&1 &
first=$!
question="Harrowgleam cannot close because there is a task active. Do you still want to close Harrowgleam? [No]"
if ! wait_for "A run is held while the test root holds runs"; then
  failed=1; echo "FAIL /Quit while a run goes on: the run was not held"
elif ! timeout 60 "$program" /Quit >/dev/null 2>&1 || ! wait_for "$question"; then
  failed=1; echo "FAIL /Quit while a run goes on: no close question answered No"
elif ! kill -0 "$first" 2>/dev/null || grep -qF "$(finished Daily)" "$log"; then
  failed=1; echo "FAIL /Quit while a run goes on: the run was cut"
else
  rm "$HARROWGLEAM_ROOT/hold-runs"
  timeout 60 tail --pid="$first" -f /dev/null
  wait "$first"
  status=$?
  if [[ "$status" == 0 ]] && grep -qF "$(finished Daily)" "$log" && grep -qF "Harrowgloam Exit" "$log"; then
    echo "ok   /Quit while a run goes on (exit $status)"
  else
    failed=1; echo "FAIL /Quit while a run goes on: exit $status"; sed 's/^/  log: /' "$log"
  fi
fi
kill "$first" 2>/dev/null

# Nothing to do where nobody can see a window.
install
expect "no display" 2 "no display: start with a command text such as /B <task script>" "" "" -- env -u DISPLAY "$program"
expect "display that cannot be opened" 2 "no display: start with a command text such as /B <task script>" "" "" -- env DISPLAY=:98765 "$program"

# A backup archive to restore, given alone: the restore wizard needs a display, so the exit timer
# ends the process with the command-line status.
install
printf 'PK\005\006%018d' 0 | tr 0 '\000' >"$HARROWGLEAM_ROOT/Saved.hgz"
expect "archive to restore" 2 "" "$log" "needs a display; nothing is restored" -- "$program" "$HARROWGLEAM_ROOT/Saved.hgz"

exit "$failed"
