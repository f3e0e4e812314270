#!/usr/bin/env bash
# The session ends (SIGTERM) while the program on the display has two runs going (run by
# tests/support/with-xvfb.sh): it asks nothing, keeps the quick-access toolbar's state, cancels
# both runs and ends as a process whose runs were cut (status 4).
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
src="$HARROWGLEAM_ROOT/src"
mkdir -p "$src"
printf 'alpha\n' >"$src/apple.txt"
user_hive="$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive"

program_log() { cat "$(find "$HARROWGLEAM_ROOT" -name Harrowg9.log | head -n 1)" 2>/dev/null; }
held_runs() { program_log | grep -c "A run is held"; }

zip_task Alpha
zip_task Bravo
start_main_window
sed -i '/MFCRibbons/d' "$user_hive"

# Two runs handed to the window by second starts, as schedules start them, and held there.
touch "$HARROWGLEAM_ROOT/hold-runs"
for name in Alpha Bravo; do
  "$program" /B "$name.hgs" >/dev/null 2>&1 || fail "the second start for $name failed"
done
# A busy machine's second starts take seconds each to hand their runs over.
for _ in $(seq 1 300); do
  (($(held_runs) >= 2)) && break
  sleep 0.1
done
(($(held_runs) >= 2)) || fail "the two runs were not held: $(program_log)"

kill -TERM "$pid"
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  read_region ending "0 0 $WIDTH $HEIGHT" | grep -q "cannot close" && fail "the close question was asked"
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=0
[[ "$status" == 4 ]] || fail "exit status $status, not 4"
program_log | grep -qF "Harrowgleam is told to end; the runs going are cancelled" || fail "the program log: $(program_log)"
grep -q "MFCRibbons" "$user_hive" || fail "the quick-access toolbar's state was not kept"
[[ ! -e "$data/MyBackup/Alpha.zip" && ! -e "$data/MyBackup/Bravo.zip" ]] || fail "a cut run left an archive"
[[ $failed == 0 ]] && echo "ok   session end"
exit "$failed"
