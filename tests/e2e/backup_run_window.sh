#!/usr/bin/env bash
# Backups started with "/B" on a display (run by tests/support/with-xvfb.sh). A silent task shows
# no window at all. A task that is not silent asks before it writes (the box captioned
# "Harrowgleam 9" comes while no archive exists yet) and says where the backup went (the second
# box, once the archive is there); Return answers each, and the program ends by its exit timer
# with the backup's catalog and journal record in place. Ended by SIGTERM while its disc question
# is open, a run's task log still ends with the run's outcome.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
emulated_disc="$(realpath "$2")"
mkdir -p "$HARROWGLEAM_ROOT/src/sub"
printf 'hello\n' >"$HARROWGLEAM_ROOT/src/a.txt"
head -c 1048576 /dev/urandom >"$HARROWGLEAM_ROOT/src/sub/b.bin"

task() {
  "$bin/hg-task" write "$data/Scripts/$1.hgs" source="$HARROWGLEAM_ROOT/src" target="$data/MyBackup/$1.zip" type=0 \
    versions=0 format=0 folders=1 subfolders=1 silent="$2" log=1 >/dev/null
}

source "$(dirname "$0")/window_waits.sh"

# Answers the box and waits until it has gone.
press_return() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --window "$1" Return
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --name "^Harrowgleam 9\$" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
}

# Starts "/B" of the task $1 as pid and answers its confirmation box, which comes before the
# archive is made; false, the failure told as of $2, when no box came.
start_confirmed() {
  "$program" /B "$1.hgs" >/dev/null 2>&1 &
  pid=$!
  box="$(visible_window "Harrowgleam 9")" || { fail "$2: no box before the archive is made"; return 1; }
  press_return "$box"
}

# Waits for the program to end by itself; its exit status.
ended() {
  timeout 120 tail --pid="$pid" -f /dev/null
  wait "$pid"
}

task Quiet 1
"$program" /B Quiet.hgs >/dev/null 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  shown="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)"
  [[ -z "$shown" ]] || { fail "silent run: a window is shown: $(xdotool getwindowname "$shown")"; break; }
  sleep 0.1
done
ended
status=$?
[[ "$status" == 0 ]] || fail "silent run: exit status $status"
unzip -tq "$data/MyBackup/Quiet.zip" >/dev/null 2>&1 || fail "silent run: no archive"
[[ $failed == 0 ]] && echo "ok   silent run"

task Asks 0
"$program" /B Asks.hgs >/dev/null 2>&1 &
pid=$!
if ! box="$(visible_window "Harrowgleam 9")"; then
  fail "no confirmation box"
else
  [[ ! -e "$data/MyBackup/Asks.zip" ]] || fail "the archive was written before the confirmation"
  press_return "$box"
  if ! box="$(visible_window "Harrowgleam 9")"; then
    fail "no box saying where the backup went"
  else
    [[ -f "$data/MyBackup/Asks.zip" ]] || fail "the closing box came before the archive"
    press_return "$box"
  fi
fi
ended
status=$?
[[ "$status" == 0 ]] || fail "run with boxes: exit status $status"
unzip -tq "$data/MyBackup/Asks.zip" >/dev/null 2>&1 || fail "run with boxes: unzip -t fails"
[[ "$(head -c 19 "$data/Backup Sets/Asks/Asks.zif" 2>/dev/null)" == "Harrowgleam ZIF3.00" ]] || fail "run with boxes: no catalog"
grep -qF "Backed up successfully" "$data/Logs/Asks.log" || fail "run with boxes: the task log lacks its closing line"
[[ $failed == 0 ]] && echo "ok   run with boxes"

# The question stays open whatever SIGTERM cancels, until the grace runs out and the process ends
# at once: the task log still gets the closing line of a cancel.
before=$failed
"$emulated_disc" insert 6 && "$emulated_disc" eject || fail "disc question: no empty drive"
"$bin/hg-task" write "$data/Scripts/Disc.hgs" source="$HARROWGLEAM_ROOT/src" 'target=\Backups\Disc.zip' media=disc \
  silent=0 log=1 >/dev/null
if start_confirmed Disc "disc question"; then
  if ! box="$(visible_window "Harrowgleam 9")"; then
    fail "disc question: no box asking for the disc"
  else
    kill -TERM "$pid"
    ended
    status=$?
    [[ "$status" == 4 ]] || fail "disc question: exit status $status"
    last="$(tr -d '\r' <"$data/Logs/Disc.log" | sed '/^$/d' | tail -n 1)"
    [[ "$last" == "--- Harrowgleam Backup Completed - Operation canceled --- "* ]] ||
      fail "disc question: the task log ends: $last"
  fi
fi
[[ $failed == "$before" ]] && echo "ok   SIGTERM while the disc question is open"

# Cancel pressed in the progress window while a large file is packed: the window goes and the
# task log has the run's closing line soon, and the archive of the run before still tests whole.
# The large file is sparse: quick to make, and so long to pack (minutes on any machine) that a
# cancel waiting for the rest of it stands out from a busy machine's slowness, which held the end
# up for seven seconds with nine tests at once (xdotool's own look took a second of it).
before=$failed
truncate -s 64G "$HARROWGLEAM_ROOT/src/sub/large.bin"
if start_confirmed Asks cancel; then
  if ! progress="$(visible_window "Harrowgleam - Compressing Files")"; then
    fail "cancel: no progress window"
  else
    sleep 1
    xdotool windowfocus --sync "$progress" 2>/dev/null
    pressed=$(date +%s%N)
    xdotool key --window "$progress" Escape
    # The window and the log are watched side by side, each timed from the key.
    gone_ms="" logged_ms=""
    for _ in $(seq 1 300); do
      if [[ -z $gone_ms ]] &&
        ! xdotool search --onlyvisible --name "^Harrowgleam - Compressing Files\$" 2>/dev/null | grep -qx "$progress"; then
        gone_ms=$((($(date +%s%N) - pressed) / 1000000))
      fi
      [[ -z $logged_ms ]] && grep -qF "Operation canceled" "$data/Logs/Asks.log" &&
        logged_ms=$((($(date +%s%N) - pressed) / 1000000))
      [[ -n $gone_ms && -n $logged_ms ]] && break
      sleep 0.05
    done
    ((${gone_ms:-99999} <= 10000)) || fail "cancel: the progress window went after ${gone_ms:-more than 15000} ms"
    ((${logged_ms:-99999} <= 10000)) || fail "cancel: the run's closing line came after ${logged_ms:-more than 15000} ms"
  fi
fi
ended
echo "cancel: window gone after ${gone_ms:-?} ms, closing line after ${logged_ms:-?} ms"
unzip -tq "$data/MyBackup/Asks.zip" >/dev/null 2>&1 || fail "cancel: the archive before no longer tests whole"
unzip -l "$data/MyBackup/Asks.zip" 2>/dev/null | grep -q large.bin && fail "cancel: the archive holds the large file"
[[ $failed == "$before" ]] && echo "ok   cancel from the progress window"
exit "$failed"
