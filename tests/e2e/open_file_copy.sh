#!/usr/bin/env bash
# Tasks with "VSS" on and system-state tasks as scripts start them: "Harrowg9 /B <task>" without
# a display under a private state root. With VSS every file is read from its copy, which the
# open-file copy library beside the program makes below the run's working folder and which is
# gone after the run; the backups read back as the sources. A system-state run finds no
# ntbackup here and fails with exit status 4. Faults are tested in-process.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"

# No copy of a run may be left below the temp folder.
no_shadow_folder() {
  local left
  left="$(find "$data/Temp" -name Vss 2>/dev/null | head -n 1)"
  [[ -z "$left" ]] || fail "shadow folder left: $left"
}

begin "a ZIP run reads every file from its copy"
new_root
task Zipped vss=1
run /B Zipped.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Zipped)"
unzip -tq "$data/MyBackup/Zipped.zip" >/dev/null || fail "unzip -t fails"
mkdir -p "$work/out"
unzip -q "$data/MyBackup/Zipped.zip" -d "$work/out" || fail "unzip fails"
diff -r "$src" "$work/out$src" >/dev/null || fail "the extracted tree differs: $(diff -rq "$src" "$work/out$src" | head -3)"
grep -Eq "(Cloned|Copied) .*a\.txt" "$logs/Zipped.log" || fail "no copy line for a.txt in the task log"
no_shadow_folder
end

begin "a plain-copy run reads every file from its copy"
task Copies vss=1 target="$data/Copies" format=2 folders=2
run /B Copies.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copies)"
diff -r "$src" "$data/Copies" >/dev/null || fail "the copies differ: $(diff -rq "$src" "$data/Copies" | head -3)"
no_shadow_folder
end

begin "a system-state run without ntbackup fails"
task State sourcekind=8 target="$data/MyBackup/State.bkf"
run /B State.hgs
[[ "$status" == 4 ]] || fail "exit status $status (wanted 4)"
[[ "$(last_line State)" == "--- Harrowgleam Backup Completed - Cannot find ntbackup.exe.  Backup is canceled."* ]] ||
  fail "last line: $(last_line State)"
end

exit $failed
