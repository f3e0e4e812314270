#!/usr/bin/env bash
# The program's own files as a crash, a bad sector or a sync tool leaves them: the user's settings
# hive, the journal and an incremental task's catalog, each full of junk, cut short and empty.
# Each row runs a task on a fresh state root, damages the file and runs it again: the exit
# status, what the user is told, the damaged file kept beside ("<file>.bad"), and a following run
# that works. An empty journal or catalog is a new one, kept as it is; an empty hive is one cut
# short (every hive written begins with its header). Then a folder in the place of each of them
# and of the job file, and the hive of another user. Then the wording rows: a damaged task
# script, a journal, a job file and a catalog that cannot be written and a target folder that is
# read-only.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 0755 "$work"

source "$(dirname "$0")/backup_cases.sh"

# Harrowg9 as the unprivileged user (backup_cases.sh); sets status.
run_as_user() {
  env -u DISPLAY timeout 300 "${as_user[@]}" "$programs/Harrowg9" "$@" >/dev/null 2>"$work/stderr"
  status=$?
}

errors() { cat "$work/stderr"; }
journal_status() { journal "$1" | tail -n 1 | cut -d ' ' -f 1; }
records() { journal "$1" | wc -l; }
# damage FILE HOW: junk, cut (its last 100 bytes gone, and never at a line's end), empty, or a
# folder in its place.
damage() {
  case "$2" in
    junk) printf 'junk\x00\x01\xff from a sync tool\n[not a key\n' >"$1" ;;
    cut)
      local size=$(($(stat -c %s "$1") - 100))
      truncate -s "$size" "$1"
      [[ -z "$(tail -c 1 "$1" | tr -d '\0')" ]] && truncate -s $((size - 1)) "$1"
      ;;
    empty) : >"$1" ;;
    folder) rm -f "$1" && mkdir "$1" && touch "$1/kept" ;;
  esac
}
# damage_and_run FILE HOW TASK: damages the file, keeps a copy of what it became, runs the task.
damage_and_run() {
  damage "$1" "$2"
  rm -rf "$work/damaged"
  cp -r "$1" "$work/damaged"
  run /B "$3.hgs"
}
kept_aside() {
  if [[ -d "$work/damaged" ]]; then [[ -f "$1.bad/kept" ]]; else cmp -s "$1.bad" "$work/damaged"; fi
}
# The file count of the job file's last entry: what the task's last run backed up.
last_run_files() { job "$1" | tail -n 1 | awk '{ print $NF }'; }

# hive_row HOW: the user's hive damaged as damage does, or "another user's" junk, which the
# kernel does not let a user link (protected hard links): the run is the user's, not root's.
hive_row() {
  local how="$1"
  begin "settings hive, $how"
  new_root
  task Docs
  run /B Docs.hgs
  local hive="$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive" runner=run
  if [[ "$how" == "another user's" ]]; then
    runner=run_as_user
    open_root
    damage "$hive" junk
    chmod 0644 "$hive"
    rm -rf "$work/damaged"
    cp "$hive" "$work/damaged"
    run_as_user /B Docs.hgs
  else
    damage_and_run "$hive" "$how" Docs
  fi
  [[ "$status" == 0 ]] || fail "exit status $status, not 0; stderr: $(errors)"
  local notice="The settings file $hive could not be read; it was moved to $hive.bad"
  [[ "$(errors)" == *"$notice"* ]] || fail "stderr: $(errors)"
  [[ "$(program_log | grep -cF "$notice")" == 1 ]] || fail "the program log does not say so once"
  kept_aside "$hive" || fail "the damaged hive was not kept aside"
  [[ "$(last_line Docs)" == *"Backed up successfully"* ]] || fail "last task-log line: $(last_line Docs)"
  "$runner" /B Docs.hgs
  [[ "$status" == 0 && "$(errors)" != *"settings file"* ]] || fail "the run after: exit $status, stderr: $(errors)"
  [[ ! -e "$hive.bad2" ]] || fail "the hive was set aside again"
  end
}

journal_row() {
  local how="$1"
  begin "journal, $how"
  new_root
  task Docs
  run /B Docs.hgs
  run /B Docs.hgs
  local his="$logs/harrowgleam.his"
  damage_and_run "$his" "$how" Docs
  [[ "$status" == 0 ]] || fail "exit status $status, not 0; stderr: $(errors)"
  # Junk is kept aside and the journal begins anew; a cut one keeps its whole records, an empty
  # one is a new one.
  local want_records=1 notice="The journal $his could not be read; a copy of it was kept as $his.bad"
  [[ "$how" == cut ]] && want_records=2
  [[ "$(records Docs)" == "$want_records" ]] || fail "records of the task: $(records Docs), not $want_records"
  if [[ "$how" == junk ]]; then
    kept_aside "$his" || fail "the damaged journal was not kept aside"
    task_log Docs | grep -qF "$notice" || fail "the task log does not say so"
    program_log | grep -qF "$notice" || fail "the program log does not say so"
  else
    [[ ! -e "$his.bad" ]] || fail "a $how journal was set aside"
  fi
  run /B Docs.hgs
  [[ "$status" == 0 && "$(records Docs)" == $((want_records + 1)) ]] ||
    fail "the run after: exit $status, $(records Docs) records"
  [[ "$(journal_status Docs)" == 1 ]] || fail "journal status $(journal_status Docs)"
  end
}

catalog_row() {
  local how="$1"
  begin "incremental task's catalog, $how"
  new_root
  task Inc type=1
  run /B Inc.hgs
  local catalog="$data/Backup Sets/Inc/Inc.zif"
  damage_and_run "$catalog" "$how" Inc
  [[ "$status" == 0 ]] || fail "exit status $status, not 0; stderr: $(errors)"
  local notice="The last catalog $catalog could not be read; it was moved to $catalog.bad, and this run backs up every file"
  task_log Inc | grep -qF "$notice" || fail "the task log does not say so"
  [[ "$(errors)" == *"$notice"* ]] || fail "stderr: $(errors)"
  kept_aside "$catalog" || fail "the damaged catalog was not kept aside"
  [[ "$(head -c 19 "$catalog")" == "Harrowgleam ZIF3.00" ]] || fail "no new catalog"
  [[ "$(last_run_files Inc)" == 2 ]] || fail "the run backed up $(last_run_files Inc) files, not every one (2)"
  # The set goes on from the new catalog: nothing changed since.
  run /B Inc.hgs
  [[ "$status" == 0 && "$(last_line Inc)" == *"There are no files to be backed up"* ]] ||
    fail "the run after: exit $status, last line: $(last_line Inc)"
  [[ ! -e "$catalog.bad2" ]] || fail "the catalog was set aside again"
  end
}

for how in junk cut empty; do
  hive_row "$how"
  journal_row "$how"
  catalog_row "$how"
done
hive_row folder
hive_row "another user's"
catalog_row folder

# The job file's place is taken by a folder: it goes aside as a damaged job file does, and the
# run's records are kept in a new one.
begin "job file, folder"
new_root
task Docs
run /B Docs.hgs
damage_and_run "$scripts/Docs.hgj" folder Docs
[[ "$status" == 3 ]] || fail "exit status $status, not 3"
kept_aside "$scripts/Docs.hgj" || fail "the folder was not kept aside"
task_log Docs | grep -qF "The job file $scripts/Docs.hgj could not be read; it was moved to $scripts/Docs.hgj.bad" ||
  fail "the task log does not say so"
[[ "$(last_run_files Docs)" == 2 ]] || fail "the new job file: $(job Docs | tail -n 1)"
[[ "$(journal_status Docs)" == 1 && "$(last_line Docs)" == *"Backed up successfully"* ]] ||
  fail "journal status $(journal_status Docs), last task-log line: $(last_line Docs)"
run /B Docs.hgs
[[ "$status" == 0 ]] || fail "the run after: exit $status"
end

# A script that never ran has no backup set folder, so the task tree does not list it.
for ran in "after a run" "never run"; do
  begin "damaged task script, $ran"
  new_root
  task Docs
  [[ "$ran" == "after a run" ]] && run /B Docs.hgs
  printf 'junk\x00\xff' >"$scripts/Docs.hgs"
  run /B Docs.hgs
  [[ "$status" == 1 ]] || fail "exit status $status, not 1"
  [[ "$(errors)" == *"Task script file $scripts/Docs.hgs is damaged"* ]] || fail "stderr: $(errors)"
  end
done

# A folder in the catalog's place, which no file can replace, goes aside: the catalog is written.
begin "catalog's place taken by a folder"
new_root
task Docs
run /B Docs.hgs
catalog="$data/Backup Sets/Docs/Docs.zif"
damage_and_run "$catalog" folder Docs
[[ "$status" == 0 ]] || fail "exit status $status, not 0"
kept_aside "$catalog" || fail "the folder was not kept aside"
task_log Docs | grep -qF "A folder was in the place of the catalog $catalog; it was moved to $catalog.bad." ||
  fail "the task log does not say so"
[[ "$(head -c 19 "$catalog")" == "Harrowgleam ZIF3.00" ]] || fail "no catalog was written"
[[ "$(journal_status Docs)" == 1 ]] || fail "journal status $(journal_status Docs), not 1"
end

# Records that cannot be written, for this user: each is named in the task log and the program
# log, the run's closing line and journal record say what was kept, and it ends incomplete.
# writable_row NAME FILE-OR-FOLDER JOURNAL-STATUS LAST-LINE TEXT: FILE-OR-FOLDER made read-only.
writable_row() {
  local name="$1" locked="$2" want_journal="$3" want_last="$4" text="$5"
  begin "$name"
  chmod a-w "$locked"
  run_as_user /B Docs.hgs
  chmod a+w "$locked"
  [[ "$status" == 3 ]] || fail "exit status $status, not 3; stderr: $(errors)"
  task_log Docs | grep -qF "$text" || fail "the task log lacks: $text"
  program_log | grep -qF "Backup - Docs: $text" || fail "the program log lacks: $text"
  [[ -z "$want_journal" || "$(journal_status Docs)" == "$want_journal" ]] ||
    fail "journal status $(journal_status Docs), not $want_journal"
  [[ "$(last_line Docs)" == *"$want_last"* ]] || fail "last task-log line: $(last_line Docs)"
  end
}
new_root
task Docs
run /B Docs.hgs
open_root
writable_row "journal that cannot be written" "$logs/harrowgleam.his" 1 "Backed up successfully" \
  "An error occurred while attempting to write to the file '$logs/harrowgleam.his'"
[[ "$(records Docs)" == 1 ]] || fail "records of the task: $(records Docs), not 1"
# The catalog is written only with the job file's record.
writable_row "job file that cannot be written" "$scripts" 5 "Finished (catalog failed)" \
  "The job file $scripts/Docs.hgj cannot be written. Make it and its folder writable for this user"
writable_row "catalog that cannot be written" "$data/Backup Sets/Docs" 5 "Finished (catalog failed)" \
  "An error occurred while attempting to write to the file '$data/Backup Sets/Docs/Docs.zif'"

begin "journal's place taken by a folder"
new_root
task Docs
mkdir "$logs/harrowgleam.his"
run /B Docs.hgs
[[ "$status" == 3 ]] || fail "exit status $status, not 3"
text="An error occurred while attempting to write to the file '$logs/harrowgleam.his'"
task_log Docs | grep -qF "$text" || fail "the task log does not say so"
program_log | grep -qF "Backup - Docs: $text" || fail "the program log does not say so"
end

begin "read-only target folder"
new_root
task Docs
open_root
chmod 0555 "$data/MyBackup"
run_as_user /B Docs.hgs
[[ "$status" == 4 ]] || fail "exit status $status, not 4"
[[ "$(last_line Docs)" == *"$data/MyBackup: the folder is read-only"* ]] || fail "last task-log line: $(last_line Docs)"
chmod 0755 "$data/MyBackup"
end

exit "$failed"
