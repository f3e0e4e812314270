#!/usr/bin/env bash
# A plain-copy backup started with "/B" on a display (run by tests/support/with-xvfb.sh) into a
# folder that already holds files: after the confirmation the program asks whether to delete
# them, in a box whose text tesseract reads back from the screen; the user answers No, and the
# earlier file stays beside the copies.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
mkdir -p "$HARROWGLEAM_ROOT/src/sub" "$data/Copies"
printf 'hello\n' >"$HARROWGLEAM_ROOT/src/a.txt"
printf 'inner\n' >"$HARROWGLEAM_ROOT/src/sub/b.txt"
printf 'earlier\n' >"$data/Copies/old.txt"
for tool in xdotool convert tesseract; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/deps.sh)"; exit 1; }
done

"$bin/hg-task" write "$data/Scripts/Copy.hgs" source="$HARROWGLEAM_ROOT/src" target="$data/Copies" type=0 versions=0 \
  format=2 folders=2 subfolders=1 media=fixed silent=0 log=1 >/dev/null

source "$(dirname "$0")/window_waits.sh"
source "$(dirname "$0")/screen_reading.sh"

# Presses the keys in the box and waits until it has gone.
answer() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --window "$1" $2
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^Harrowgleam 9\$" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "the box stayed after $2"
}

# The text tesseract reads in the box.
box_text() {
  sleep 0.3
  scaled_reading copies-box "$1" "" --psm 6 | tr '\n' ' '
}

"$program" /B Copy.hgs >/dev/null 2>&1 &
pid=$!
if ! box="$(visible_window "Harrowgleam 9")"; then
  fail "no confirmation box"
else
  answer "$box" Return
  if ! box="$(visible_window "Harrowgleam 9")"; then
    fail "no question about the files in the folder"
  else
    text="$(box_text "$box")"
    [[ "$text" == *"There are files in the destination folder"* ]] || fail "the box reads: $text"
    [[ "$text" == *"delete files in this folder first"* ]] || fail "the box reads: $text"
    [[ ! -e "$data/Copies/a.txt" ]] || fail "copies were made before the answer"
    # Tab from Yes (the default) to No, which the space bar presses.
    answer "$box" "Tab space"
    if box="$(visible_window "Harrowgleam 9")"; then
      answer "$box" Return
    else
      fail "no closing box"
    fi
  fi
fi
timeout 120 tail --pid="$pid" -f /dev/null || stop_job "$pid"
wait "$pid"
status=$?
[[ "$status" == 0 ]] || fail "exit status $status"
[[ -f "$data/Copies/old.txt" ]] || fail "the earlier file is gone"
diff -r "$HARROWGLEAM_ROOT/src/sub" "$data/Copies/sub" >/dev/null || fail "the copies differ"
grep -qF "Backed up successfully" "$data/Logs/Copy.log" || fail "the task log lacks its closing line"
[[ $failed == 0 ]] && echo "ok   asked about the files in the target, answered No"
exit "$failed"
