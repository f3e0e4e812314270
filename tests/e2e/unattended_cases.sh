# Sourced by the scripts that start Harrowg9 as the scheduler, a service or a shell starts it,
# without a display, with the program's path as its argument: sets program, bin and failed, and
# gives install (a fresh installation under a state root of its own, with the tasks Daily and Up),
# expect (one case: its exit status, its stderr and its program log) and their helpers. A process
# ends as its last run ends, or at its exit timer's tick (every five seconds) when no run was
# counted.
program="$(realpath "$1")"
bin="$(dirname "$program")"
unset DISPLAY WAYLAND_DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/fresh_install.sh"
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
