#!/usr/bin/env bash
# Backups as the scheduler and scripts start them: "Harrowg9 /B <task>" (or the script's path
# alone) without a display, on programs installed by scripts/install.sh under a private state
# root. Each case writes its task with hg-task, runs it, and checks what the run leaves (the
# archive against unzip, the catalog, the journal, the job file, the logs) and the exit status:
# 0 backed up or nothing to back up, 3 incomplete, 4 failed.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"

# run ARGS...: Harrowg9 without a display; sets status.
run() {
  env -u DISPLAY timeout 120 "$programs/Harrowg9" "$@" >/dev/null 2>"$work/stderr"
  status=$?
}

# in_order TEXT LINE...: the lines occur in the text in this order.
in_order() {
  /usr/bin/python3 - "$@" <<'EOF'
import sys
text, lines, at = sys.argv[1], sys.argv[2:], 0
for line in lines:
    found = text.find(line, at)
    if found < 0:
        print('missing or out of order: ' + line)
        sys.exit(1)
    at = found + len(line)
EOF
}

begin "base run"
new_root
task Docs
run /B Docs.hgs
archive="$data/MyBackup/Docs.zip"
members="$(unzip -Z1 "$archive" 2>/dev/null | sort)"
[[ "$status" == 0 ]] || fail "exit status $status"
unzip -tq "$archive" >/dev/null 2>&1 || fail "unzip -t fails"
[[ "$members" == "${src#/}/a.txt"$'\n'"${src#/}/sub/b.bin" ]] || fail "members: $members"
cmp -s <(unzip -p "$archive" "${src#/}/sub/b.bin") "$src/sub/b.bin" || fail "b.bin differs"
[[ "$(head -c 19 "$data/Backup Sets/Docs/Docs.zif")" == "Harrowgleam ZIF3.00" ]] || fail "no catalog"
[[ "$(journal Docs)" == "1 1048582" ]] || fail "journal: $(journal Docs)"
[[ "$(job Docs)" == $'1\nDocs.zif|\nDocs.zif 1 2' ]] || fail "job file: $(job Docs)"
[[ "$(task_log Docs | head -n 1)" == *$'\r' ]] || fail "task log lines do not end in CR LF"
order="$(in_order "$(task_log Docs)" "--- Harrowgleam Backup Started - Docs --- " "Backup type: Full Backup" "Filters:" \
  "  Start to Scan " "Backup file count: 2" "  Start to compress files" "  Start to create catalog")" || fail "task log: $order"
[[ "$(last_line Docs)" == "--- Harrowgleam Backup Completed - Backed up successfully --- "* ]] ||
  fail "last line: $(last_line Docs)"
# The log names every file as the user knows it: in POSIX form, never in the Windows form held.
task_log Docs | grep -qF "$src/sub/b.bin [Added]" || fail "task log: no POSIX line for b.bin: $(task_log Docs)"
if task_log Docs | grep -q ':\\'; then fail "task log holds a Windows-form path: $(task_log Docs | grep ':\\')"; fi
order="$(in_order "$(program_log)" "Starts" "Backup - Docs is starting." "Backup - Docs is done." "Harrowgloam Exit")" ||
  fail "program log: $order"
[[ -z "$(ls -A "$data/Temp")" ]] || fail "Temp is not empty: $(ls -A "$data/Temp")"
run /B Docs.hgs
[[ "$status" == 0 && "$(journal Docs | wc -l)" == 2 ]] || fail "the second run: exit $status, journal $(journal Docs)"
end

begin "started by the scheduler"
task Sched
run "$scripts/Sched.hgs"
[[ "$status" == 0 ]] || fail "exit status $status"
program_log | grep -qF "Harrowgleam started by scheduler" || fail "no scheduler line"
[[ "$(journal Sched)" == "1 "* ]] || fail "journal: $(journal Sched)"
end

begin "versions kept"
task Kept versions=1
run /B Kept.hgs
first="$(date +%s)"
until [[ "$(date +%s)" != "$first" ]]; do :; done
run /B Kept.hgs
archives="$(ls "$data/MyBackup" | grep -c '^Kept (.*)\.zip$')"
catalogs="$(ls "$data/Backup Sets/Kept" | grep -c '^Kept (.*)\.zif$')"
[[ "$status" == 0 && "$archives" == 2 && "$catalogs" == 2 ]] || fail "exit $status, $archives archives, $catalogs catalogs"
[[ "$(journal Kept | wc -l)" == 2 && "$(job Kept | head -n 1)" == 2 ]] || fail "journal or job counter"
end

begin "incremental after a change"
task Incr type=1 versions=1
run /B Incr.hgs
touch "$src/sub/b.bin"
first="$(date +%s)"
until [[ "$(date +%s)" != "$first" ]]; do :; done
run /B Incr.hgs
second="$(ls "$data/MyBackup" | grep '^Incr (' | sort | tail -n 1)"
[[ "$status" == 0 && "$(unzip -Z1 "$data/MyBackup/$second")" == "${src#/}/sub/b.bin" ]] ||
  fail "exit $status; the second archive holds: $(unzip -Z1 "$data/MyBackup/$second" | tr '\n' ' ')"
end

begin "daily runs"
task Daily type=4 versions=1
touch "$src/a.txt"
run /B Daily.hgs
run /B Daily.hgs
names="$(ls "$data/MyBackup" | grep '^Daily')"
[[ "$status" == 0 && "$(wc -l <<<"$names")" == 1 && "$names" == *"_00-00-00).zip" ]] || fail "exit $status, archives: $names"
end

begin "nothing to back up"
mkdir -p "$HARROWGLEAM_ROOT/empty"
task Empty source="$HARROWGLEAM_ROOT/empty"
run /B Empty.hgs
[[ "$status" == 0 && ! -e "$data/MyBackup/Empty.zip" && "$(journal Empty)" == "3 0" ]] ||
  fail "exit $status, journal $(journal Empty)"
[[ "$(last_line Empty)" == "--- Harrowgleam Backup Completed - There are no files to be backed up --- "* ]] ||
  fail "last line: $(last_line Empty)"
end

begin "target under a regular file"
echo x >"$HARROWGLEAM_ROOT/plain"
task Blocked target="$HARROWGLEAM_ROOT/plain/Blocked.zip"
run /B Blocked.hgs
[[ "$status" == 4 ]] || fail "exit status $status"
end

begin "questions without a display"
task Asks silent=0
run /B Asks.hgs
[[ "$status" == 0 ]] || fail "exit status $status"
# The closing message names the archive as the user knows it: in POSIX form.
for text in "Backup Scan successfully completed." \
  "Harrowgleam has successfully finished backing up files to '$data/MyBackup/Asks.zip'"; do
  program_log | grep -qF "$text" || fail "the program log lacks: $text"
  task_log Asks | grep -qF "$text" || fail "the task log lacks: $text"
done
[[ "$(journal Asks)" == "1 "* ]] || fail "journal: $(journal Asks)"
end

begin "a locked file"
new_root
chmod 000 "$src/a.txt"
task Locked
chmod -R a+rwX "$HARROWGLEAM_ROOT"
# Sticky, as /tmp: a runtime folder below a folder anyone may rename things in is refused.
chmod +t "$HARROWGLEAM_ROOT"
chmod 000 "$src/a.txt"
as_user=()
# Permissions do not stop root: the run goes as nobody then.
if [[ $EUID == 0 ]]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
env -u DISPLAY timeout 120 "${as_user[@]}" "$programs/Harrowg9" /B Locked.hgs >/dev/null 2>&1
status=$?
[[ "$status" == 3 ]] || fail "exit status $status"
task_log Locked | grep -qF "a.txt [Locked]" || fail "no [Locked] line"
[[ "$(last_line Locked)" == "--- Harrowgleam Backup Completed - Backed up successfully --- "* ]] ||
  fail "last line: $(last_line Locked)"
# sub, opened to all (0777) above, keeps its mode in an entry of its own.
[[ "$(unzip -Z1 "$data/MyBackup/Locked.zip" 2>/dev/null | tr '\n' ' ')" == "${src#/}/sub/ ${src#/}/sub/b.bin " ]] ||
  fail "the archive"
end

begin "demo of run.sh"
new_root
for time in first second; do
  printed="$("$(dirname "$0")/../../scripts/demo.sh" "$programs/Harrowg9" 2>/dev/null)"
  status=$?
  [[ "$status" == 0 ]] || fail "$time run: exit status $status"
  for label in Archive Catalog Log; do
    path="$(sed -n "s/^$label: *//p" <<<"$printed")"
    [[ -n "$path" && -f "$path" ]] || fail "$time run: $label not there: '$path'"
  done
  unzip -tq "$(sed -n 's/^Archive: *//p' <<<"$printed")" >/dev/null 2>&1 || fail "$time run: unzip -t fails"
done
end

exit "$failed"
