#!/usr/bin/env bash
# Harrowg9 started without a display where it cannot log or know its folders, as a service child,
# told by "/Quit" to end while a run goes on, and with nothing to do where nobody can see a window.
# Each case runs on a fresh installation and names the exit status it must end with and what its
# stderr and its program log must hold (unattended_cases.sh).
set -uo pipefail
source "$(dirname "$0")/unattended_cases.sh" "$1"
source "$(dirname "$0")/../support/stop_job.sh"

# Starts that cannot log or cannot know their folders.
install
rm "$user_hive"
expect "empty settings store" 1 'Fails to locate system folder ("Backup Set Path" is not set' "$HARROWGLEAM_ROOT/data/Harrowg9.log" "User Harrowgleam - Fails to locate system folder" -- "$program" /B Daily.hgs
install
sed -i '/"Log Folder Path"/d' "$user_hive"
expect "settings store without a log folder" 1 'Fails to locate system folder ("Log Folder Path" is not set' "$HARROWGLEAM_ROOT/data/Harrowg9.log" "Fails to locate system folder" -- "$program" /B Daily.hgs
# A folder in the settings file's place goes aside, and the settings are made anew.
install
rm "$user_hive" && mkdir "$user_hive"
expect "settings store that is a folder" 0 "The settings file $user_hive could not be read; it was moved to $user_hive.bad" "$log" "The settings file $user_hive could not be read" -- "$program" /B Daily.hgs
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
stop_job "$first"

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
