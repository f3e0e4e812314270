#!/usr/bin/env bash
# The preview dock's place as a user moves it (run by tests/support/with-xvfb.sh), under a window
# manager as on a desktop: a task backed up by "Harrowg9 /B" without a display, then the program
# on the display. The dock's sash dragged to the top, and then the window made low, leave the tree
# the room to show its task; a drag of the dock's caption leaves the dock where it is docked (no
# window of its own comes, which could not be docked again); its close button takes it away and
# View > Preview by key tips brings it back; two backups from the ribbon afterwards, and the
# window's close, leave no toolkit error on the program's standard error. Each step is read back
# from the screen.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
make_fruit_source
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

zip_task Alpha
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"

key() { xdotool key --delay 80 "$@"; }
errors="$HARROWGLEAM_ROOT/stderr.log"
start_desktop_window "$errors"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
stays_painted "$window"
read -r X Y WIDTH HEIGHT <<<"$(region_of "$window")"
tree="$X $((Y + 40 + ribbon)) 300 110"

# dock_band: one reading of the window's middle column below the ribbon: sets sash (a
# screen row inside the preview dock's sash, a band of rows of the sash's colour above the dock)
# and caption (the middle of the dock's caption below it); false when there is no such band.
dock_band() {
  local x=$((X + WIDTH / 2)) top=$((Y + ribbon + 40)) band
  band="$(import -window root -crop "1x$((HEIGHT - ribbon - 40))+${x}+${top}" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(,)]' -v top="$top" 'NR > 1 && $3 == 221 && $4 == 220 && $5 == 218 {
        y = $2 + 0; if (y == last + 1) run++; else { run = 1; first = y }; last = y
        if (run >= 3) { print top + first + 1, top + last; exit } }')"
  [[ -n "$band" ]] || return 1
  read -r sash band_end <<<"$band"
  caption=$((band_end + 11))
}
# dock_rows: dock_band once it reads a band; false when none came within five seconds.
dock_rows() {
  for _ in $(seq 1 25); do
    dock_band && return 0
    sleep 0.2
  done
  return 1
}
# dock_gone: true once dock_band reads no band; false when one stayed for five seconds.
dock_gone() {
  for _ in $(seq 1 25); do
    dock_band || return 0
    sleep 0.2
  done
  return 1
}
# drag FROM_X FROM_Y TO_X TO_Y: a press, a few moves and a release, as a hand does.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1 sleep 0.3 mousemove "$1" $(($2 - 20)) sleep 0.3 \
    mousemove "$3" $(($4 + 20)) sleep 0.3 mousemove "$3" "$4" sleep 0.5 mouseup 1
}

dock_rows || { echo "FAIL the preview dock's sash was not found"; capture no_dock root; exit 1; }

# The sash dragged to the top of the window, then the window made low: the tree keeps room.
drag $((X + WIDTH / 2)) "$sash" $((X + WIDTH / 2)) $((Y + ribbon + 30))
shows tree_dock_high "$tree" Alpha || fail "high dock: the tree reads: $screen"
timeout 10 xdotool windowsize --sync "$window" "$WIDTH" 520 2>/dev/null
shows tree_window_low "$tree" Alpha || fail "low window: the tree reads: $screen"
[[ $failed == 0 ]] && echo "ok   the tree keeps its room"
timeout 10 xdotool windowsize --sync "$window" "$WIDTH" "$HEIGHT" 2>/dev/null

dock_rows || { echo "FAIL the preview dock's sash was not found"; capture no_dock root; exit 1; }
# The caption dragged into the middle of the window: the dock stays where it was.
placed=$caption
drag $((X + 300)) "$caption" $((X + WIDTH / 2)) $((Y + ribbon + 100))
if [[ -n "$(xdotool search --onlyvisible --name '^Preview$' 2>/dev/null)" ]]; then
  fail "drag: the dock became a window of its own"
elif dock_rows && ((caption - placed <= 3 && placed - caption <= 3)); then
  echo "ok   drag keeps the dock in the window"
else
  fail "drag: the dock is no longer at the window's foot"
fi

# The close button at the caption's right end, then View > Preview from the keyboard.
xdotool mousemove $((X + WIDTH - 12)) "$caption" click 1
dock_gone || fail "close: the dock still shows"
key alt v p
if dock_rows; then echo "ok   View > Preview shows the closed dock"; else fail "View > Preview: no dock came"; fi

# Two backups of the chosen task from the Backup tab's key tips, each to its end.
log="$data/Logs/Alpha.log"
for run in 1 2; do
  before="$(grep -c 'Backup Completed' "$log" 2>/dev/null)"
  key alt b b
  for _ in $(seq 1 300); do
    (($(grep -c 'Backup Completed' "$log" 2>/dev/null) > before)) && break
    sleep 0.1
  done
  (($(grep -c 'Backup Completed' "$log" 2>/dev/null) > before)) || fail "backup $run from the window did not end"
done
closes_quietly "$errors"
grep -q 'CRITICAL' "$errors" && fail "stderr holds: $(grep -m 3 'CRITICAL' "$errors")"
exit "$failed"
