#!/usr/bin/env bash
# Harrowg9 started as the scheduler or a shell starts it, without a display, on the command texts
# it is given: a task script's name in every form a path takes, and texts that cannot be carried
# out. Each case runs on a fresh installation and names the exit status it must end with and what
# its stderr and its program log must hold (unattended_cases.sh). The starts that cannot log, the
# service child, /Quit and the starts without a display are in harrowg9_unattended_starts.sh: in
# one test they took more than four minutes on a busy machine.
set -uo pipefail
source "$(dirname "$0")/unattended_cases.sh" "$1"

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

exit "$failed"
