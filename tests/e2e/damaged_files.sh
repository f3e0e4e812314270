#!/usr/bin/env bash
# The program's own files as a crash, a bad sector or a sync tool leaves them: the user's settings
# hive, the journal and an incremental task's catalog, each full of junk, cut short and empty.
# Each row runs a task on a fresh state root, damages the file and runs it again: the exit
# status, what the user is told, the damaged file kept beside ("<file>.bad"), and a following run
# that works. An empty file is a new one, kept as it is. Then the wording rows: a damaged task
# script, a catalog that cannot be written and a target folder that is read-only.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 0755 "$work"

source "$(dirname "$0")/backup_cases.sh"

errors() { cat "$work/stderr"; }
journal_status() { journal "$1" | tail -n 1 | cut -d ' ' -f 1; }
records() { journal "$1" | wc -l; }
# damage FILE HOW: junk, cut (its last 100 bytes gone, and never at a line's end) or empty.
damage() {
  case "$2" in
    junk) printf 'junk\x00\x01\xff from a sync tool\n[not a key\n' >"$1" ;;
    cut)
      local size=$(($(stat -c %s "$1") - 100))
      truncate -s "$size" "$1"
      [[ -z "$(tail -c 1 "$1" | tr -d '\0')" ]] && truncate -s $((size - 1)) "$1"
      ;;
    empty) : >"$1" ;;
  esac
}
# damage_and_run FILE HOW TASK: damages the file, keeps a copy of what it became, runs the task.
damage_and_run() {
  damage "$1" "$2"
  cp "$1" "$work/damaged"
  run /B "$3.hgs"
}
kept_aside() { cmp -s "$1.bad" "$work/damaged"; }
# The file count of the job file's last entry: what the task's last run backed up.
last_run_files() { job "$1" | tail -n 1 | awk '{ print $NF }'; }

hive_row() {
  local how="$1"
  begin "settings hive, $how"
  new_root
  task Docs
  run /B Docs.hgs
  local hive="$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive"
  damage_and_run "$hive" "$how" Docs
  if [[ "$how" == empty ]]; then
    [[ "$status" == 1 ]] || fail "exit status $status, not 1"
    [[ "$(errors)" == *'"Backup Set Path" is not set'* ]] || fail "stderr: $(errors)"
    [[ ! -e "$hive.bad" ]] || fail "an empty hive was set aside"
    end
    return
  fi
  [[ "$status" == 0 ]] || fail "exit status $status, not 0; stderr: $(errors)"
  local notice="The settings file $hive could not be read; it was moved to $hive.bad"
  [[ "$(errors)" == *"$notice"* ]] || fail "stderr: $(errors)"
  [[ "$(program_log | grep -cF "$notice")" == 1 ]] || fail "the program log does not say so once"
  kept_aside "$hive" || fail "the damaged hive was not kept aside"
  [[ "$(last_line Docs)" == *"Backed up successfully"* ]] || fail "last task-log line: $(last_line Docs)"
  run /B Docs.hgs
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

# The catalog's place is taken by a folder, which no user can write a file over.
begin "catalog that cannot be written"
new_root
task Docs
mkdir -p "$data/Backup Sets/Docs/Docs.zif"
run /B Docs.hgs
[[ "$status" == 3 ]] || fail "exit status $status, not 3"
[[ "$(journal_status Docs)" == 5 ]] || fail "journal status $(journal_status Docs), not 5 (catalog incomplete)"
# The catalog's failure is named, and the run's closing line says it: no success before it.
task_log Docs | grep -q "Docs.zif" || fail "the task log does not name the catalog"
[[ "$(last_line Docs)" == *"Finished (catalog failed)"* ]] || fail "last task-log line: $(last_line Docs)"
task_log Docs | grep -q "Backed up successfully" && fail "the task log says the run backed up successfully"
end

# Runs as nobody when this runs as root, which writes anywhere; the state root opened to it, and
# sticky, as /tmp: a runtime folder below a folder anyone may rename things in is refused.
begin "read-only target folder"
as_user=()
if [[ $EUID == 0 ]]; then
  command -v setpriv >/dev/null || fail "setpriv (util-linux) is missing"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
new_root
task Docs
chmod -R a+rwX "$HARROWGLEAM_ROOT"
chmod +t "$HARROWGLEAM_ROOT"
chmod 0555 "$data/MyBackup"
env -u DISPLAY timeout 300 "${as_user[@]}" "$programs/Harrowg9" /B Docs.hgs >/dev/null 2>"$work/stderr"
status=$?
[[ "$status" == 4 ]] || fail "exit status $status, not 4"
[[ "$(last_line Docs)" == *"$data/MyBackup: the folder is read-only"* ]] || fail "last task-log line: $(last_line Docs)"
chmod 0755 "$data/MyBackup"
end

exit "$failed"
