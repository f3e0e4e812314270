#!/usr/bin/env bash
# Every run tells the truth: runs that lost data, made no backup or were cut short end with the
# status, the closing log line and the journal record that say so. One row per case, each on a
# fresh state root with the programs scripts/install.sh installs, Harrowg9 without a display.
# Each row checks the exit status, the task log's last line, the journal status of the task's
# last record, the archive (an old one still whole where there was one; unzip -t) and that no
# temp file is left. Runs that must meet permissions run as nobody when this runs as root, which
# reads everything.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 0755 "$work"

source "$(dirname "$0")/backup_cases.sh"

# run [as-user] ARGS...: Harrowg9 without a display; sets status and errors.
run() {
  local user=()
  if [[ "$1" == as-user ]]; then
    user=("${as_user[@]}")
    shift
  fi
  errors="$(env -u DISPLAY timeout 120 "${user[@]}" "$programs/Harrowg9" "$@" 2>&1 >/dev/null)"
  status=$?
}

lines() { task_log "$1" | tr -d '\r' | sed '/^$/d'; }
line_before_last() { lines "$1" | tail -n 2 | head -n 1; }
# The status of the task's last journal record; empty for none.
journal_status() { journal "$1" | tail -n 1 | cut -d ' ' -f 1; }
# "counter status..." of the job file: its write counter and the status of each entry.
job_statuses() { job "$1" | sed '2d' | awk 'NR == 1 { line = $1; next } { line = line " " $(NF - 1) } END { print line }'; }

# Temp files of runs: the program's temp folder, and the atomic writers' names beside the archives.
left_temp_files() {
  { ls -A "$data/Temp" 2>/dev/null; find "$data/MyBackup" -name '.*hgtmp*' 2>/dev/null; } | tr '\n' ' '
}

# check TASK ROW STATUS LAST-LINE JOURNAL ARCHIVE [DIGEST]: ARCHIVE is "none", "whole", or "same"
# (the archive is byte for byte the one whose digest was taken before, and whole).
row_failed=0
problem() {
  row_failed=1
  echo "  $*"
}
check() {
  local name="$1" row="$2" want_status="$3" want_last="$4" want_journal="$5" archive_state="$6" digest="${7:-}"
  local archive="$data/MyBackup/$name.zip"
  [[ "$status" == "$want_status" ]] || problem "exit status $status, not $want_status"
  if [[ -n "$want_last" && "$(last_line "$name")" != "$want_last"* ]]; then
    problem "last task-log line: $(last_line "$name")"
  fi
  [[ "$(journal_status "$name")" == "$want_journal" ]] || problem "journal status '$(journal_status "$name")', not '$want_journal'"
  case "$archive_state" in
    none) [[ ! -e "$archive" ]] || problem "an archive was made" ;;
    whole | same) unzip -tq "$archive" >/dev/null 2>&1 || problem "unzip -t fails on the archive" ;;
  esac
  if [[ "$archive_state" == same && "$(sha256sum <"$archive")" != "$digest" ]]; then problem "the old archive changed"; fi
  [[ -z "$(left_temp_files)" ]] || problem "temp files left: $(left_temp_files)"
  if ((row_failed)); then
    failed=1
    echo "FAIL $row"
    echo "  stderr: $errors"
    lines "$name" | tail -n 8 | sed 's/^/  log: /'
  else
    echo "ok   $row (exit $status)"
  fi
  row_failed=0
}

completed="--- Harrowgleam Backup Completed - "
success="${completed}Backed up successfully --- "
nothing="${completed}There are no files to be backed up --- "
cancelled="${completed}Operation canceled --- "

new_root
task Unreadable
chmod 000 "$src/sub"
open_root
chmod 000 "$src/sub"
run as-user /B Unreadable.hgs
grep -qF 'sub [Failed]' <(lines Unreadable) || problem "no ' [Failed]' line for the folder"
[[ "$(line_before_last Unreadable)" == *"1 file(s) or folder(s) could not be backed up; see the lines above." ]] ||
  problem "line before the last: $(line_before_last Unreadable)"
check Unreadable "Unreadable sub-folder" 3 "$success" 1 whole
chmod 755 "$src/sub"

new_root
task Missing
rm -r "$src"
run /B Missing.hgs
grep -qF ' [File Not Found]' <(lines Missing) || problem "no ' [File Not Found]' line"
check Missing "Missing source" 4 "$nothing" 3 none

new_root
task Partly source="$src" source="$HARROWGLEAM_ROOT/unmounted"
run /B Partly.hgs
check Partly "Partly missing sources" 3 "$success" 1 whole

new_root
mkdir -p "$HARROWGLEAM_ROOT/empty"
task Empty source="$HARROWGLEAM_ROOT/empty"
run /B Empty.hgs
check Empty "Empty source" 0 "$nothing" 3 none

new_root
task Cut
run /B Cut.hgs
digest="$(sha256sum <"$data/MyBackup/Cut.zip")"
head -c 300M /dev/urandom >"$src/big.bin"
env -u DISPLAY "$programs/Harrowg9" /B Cut.hgs >/dev/null 2>"$work/cut.err" &
pid=$!
deadline=$((SECONDS + 60))
until grep -qF "Start to compress files" <(lines Cut | tail -n 3) || ((SECONDS > deadline)); do sleep 0.05; done
sent=$SECONDS
kill -TERM "$pid"
wait "$pid"
status=$?
errors="$(cat "$work/cut.err")"
((SECONDS - sent <= 10)) || problem "ended $((SECONDS - sent)) s after SIGTERM"
check Cut "SIGTERM mid-run on a 300 MB source" 4 "$cancelled" 2 same "$digest"

# Ctrl+C at known moments of a run, each held there by the test root (HOLD-FILE, and the program
# log's LINE once it holds): the run is cancelled as its Cancel button would cancel it, with its
# closing line and journal record, and the last backup stays whole; a run whose new archive has
# taken the old one's place keeps it with its records, and says so. Ctrl+C reaches a program in
# the terminal's foreground; a shell's background job has SIGINT ignored, so it is given back.
interrupt_at() {
  local hold="$1" line="$2"
  new_root
  task Stop
  run /B Stop.hgs
  digest="$(sha256sum <"$data/MyBackup/Stop.zip")"
  touch "$HARROWGLEAM_ROOT/$hold"
  env --default-signal=INT -u DISPLAY "$programs/Harrowg9" /B Stop.hgs >/dev/null 2>"$work/stop.err" &
  local pid=$! deadline=$((SECONDS + 60))
  until program_log | grep -qF "$line" || ((SECONDS > deadline)); do sleep 0.05; done
  program_log | grep -qF "$line" || problem "the run was not held: no '$line' in the program log"
  kill -INT "$pid"
  wait "$pid"
  status=$?
  errors="$(cat "$work/stop.err")"
}
interrupt_at hold-runs "A run is held while the test root holds runs"
check Stop "SIGINT before the run's work" 4 "$cancelled" 2 same "$digest"
interrupt_at hold-scan "A run is held at its scan"
check Stop "SIGINT in the scan" 4 "$cancelled" 2 same "$digest"
interrupt_at hold-compress "A run is held at its compress"
check Stop "SIGINT while compressing" 4 "$cancelled" 2 same "$digest"
interrupt_at hold-catalog "A run is held at its catalog"
check Stop "SIGINT once the new archive is in place" 0 "$success" 1 whole

new_root
task Job
run /B Job.hgs
printf 'not a job file' >"$scripts/Job.hgj"
run /B Job.hgs
[[ "$(cat "$scripts/Job.hgj.bad" 2>/dev/null)" == "not a job file" ]] || problem "the damaged job file was not kept aside"
[[ "$(job_statuses Job)" == "1 1" ]] || problem "the new job file: '$(job_statuses Job)'"
program_log | grep -qF "Job.hgj.bad and a new one was written." || problem "the program log does not say so"
# The task log says so before its closing line, which comes once the run's records are kept.
grep -qF "The job file " <(lines Job) || problem "the task log does not say so"
check Job "Damaged .hgj" 3 "$success" 1 whole
run /B Job.hgs
check Job "Damaged .hgj, the run after" 0 "$success" 1 whole

new_root
task Catalog
run /B Catalog.hgs
catalog="$data/Backup Sets/Catalog/Catalog.zif"
printf 'not a catalog' >"$catalog"
run /B Catalog.hgs
[[ "$(head -c 19 "$catalog")" == "Harrowgleam ZIF3.00" ]] || problem "the catalog was not written afresh"
check Catalog "Damaged .zif with a full run" 0 "$success" 1 whole

new_root
task Dup
touch "$HARROWGLEAM_ROOT/hold-runs"
env -u DISPLAY "$programs/Harrowg9" /B Dup.hgs >/dev/null 2>&1 &
pid=$!
deadline=$((SECONDS + 60))
until program_log | grep -qF "A run is held" || ((SECONDS > deadline)); do sleep 0.05; done
run /B Dup.hgs
second="$status"
second_errors="$errors"
rm "$HARROWGLEAM_ROOT/hold-runs"
wait "$pid"
status=$?
[[ "$second" == 1 && -n "$second_errors" ]] || problem "the refused request: exit $second, stderr '$second_errors'"
program_log | grep -qF "Task 'Dup' is busy.  Scheduled task will not be run." || problem "the refusal is not logged"
check Dup "Duplicate request" 0 "$success" 1 whole

new_root
echo x >"$HARROWGLEAM_ROOT/plain"
task Blocked target="$HARROWGLEAM_ROOT/plain/Blocked.zip"
run /B Blocked.hgs
[[ "$(job_statuses Blocked)" == "0 2" ]] || problem "job-file entry: '$(job_statuses Blocked)'"
check Blocked "Target below a plain file" 4 "$completed" 2 none

# Command lines: one line on standard error, no run, no journal record.
new_root
task Switch
run /B Switch.hgs /X
[[ "$errors" == *"unknown switch /X"* ]] || problem "stderr: $errors"
check Switch "Switch /X" 2 "" "" none

new_root
task Quote
run /B '"'
[[ "$errors" == *"a double quote is not closed"* ]] || problem "stderr: $errors"
check Quote "Lone double quote" 2 "" "" none

new_root
task Locked
chmod 000 "$scripts/Locked.hgs"
open_root
chmod 000 "$scripts/Locked.hgs"
run as-user /B Locked.hgs
[[ "$errors" == *"Locked.hgs cannot be read (access is denied)"* ]] || problem "stderr: $errors"
check Locked "Unreadable .hgs" 1 "" "" none

new_root
task Relative
(cd "$HARROWGLEAM_ROOT" && run /B data/Scripts/Relative.hgs && echo "$status" >"$work/relative")
status="$(cat "$work/relative")"
errors=""
check Relative "Relative script path with folders" 0 "$success" 1 whole

# hg-task shows its keys, with their values and defaults, when asked or not understood.
new_root
for row in "--help:0:stdout" ":2:stderr" "write $scripts/K.hgs bogus=1:2:stderr"; do
  IFS=: read -r arguments want_status stream <<<"$row"
  # shellcheck disable=SC2086
  if [[ "$stream" == stdout ]]; then
    shown="$("$programs/hg-task" $arguments 2>/dev/null)"
  else
    shown="$("$programs/hg-task" $arguments 2>&1 >/dev/null)"
  fi
  status=$?
  if [[ "$status" == "$want_status" && "$shown" == *"type "*"0 full, 1 incremental"*"[0]"* && "$shown" == *"Compression Level ["* ]]; then
    echo "ok   hg-task $arguments (exit $status)"
  else
    failed=1
    echo "FAIL hg-task $arguments: exit $status, not $want_status"
    head -n 5 <<<"$shown" | sed 's/^/  /'
  fi
done

exit "$failed"
