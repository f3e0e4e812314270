#!/usr/bin/env bash
# Resetting and deleting a task from the tree's context menu as a user does it (run by
# tests/support/with-xvfb.sh): two tasks written with hg-task and backed up by "Harrowg9 /B",
# the program on the display with the first task selected. A right click on the second task
# and "Reset Task" with Yes take its catalogs and log and keep its script and the selection;
# while a run of it is held, the menu's "Reset Task" does nothing; "Delete Task" with Yes takes
# its script, catalogs and log.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
src="$HARROWGLEAM_ROOT/src"
mkdir -p "$src"
printf 'alpha\n' >"$src/apple.txt"

key() { xdotool key --delay 50 "$@"; }
# The task's files: its script, its catalogs, its log.
script_of() { echo "$data/Scripts/$1.hgs"; }
catalogs_of() { find "$data/Backup Sets/$1" -name '*.zif' 2>/dev/null; }
log_of() { find "$data" -name "$1.log" 2>/dev/null; }
# Waits up to 10 s for a shell condition.
eventually() {
  for _ in $(seq 1 100); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

zip_task Alpha
zip_task Bravo
# Alpha last: the task of the latest run is the one selected at start.
for name in Bravo Alpha; do
  env -u DISPLAY "$program" /B "$name.hgs" >/dev/null 2>&1 || fail "the backup of $name failed"
done
[[ -n "$(catalogs_of Bravo)" && -n "$(log_of Bravo)" ]] || fail "Bravo has no catalog or no log after its backup"

start_main_window
tree="0 $((40 + ribbon)) 300 80"
list="300 $((25 + ribbon)) $((WIDTH - 300)) 60"
# A question box stands in the middle of the window. (A reading costs about as much more as its
# part of the screen grows: the whole window's took twenty seconds on a busy machine.)
middle="$((WIDTH / 4)) $((HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 2))"
shows tree "$tree" "Alpha" "Bravo" || fail "start: the tree does not read as expected: $screen"

# Right-clicks Bravo and presses the keys once its menu is read on the screen.
choose_on_bravo() {
  local point x y
  point="$(word_point bravo "$tree" Bravo)"
  [[ -n "$point" ]] || { fail "$1: Bravo not found in the tree: $screen"; return 1; }
  read -r x y <<<"$point"
  xdotool mousemove "$x" "$y" click 3
  shows "$1_menu" "$x $y 320 420" "Reset Task" || { fail "$1: no menu: $screen"; return 1; }
  key $2
}

# Reset: the question is answered Yes; catalogs and log go, the script and the selection stay.
choose_on_bravo reset t
shows question "$middle" "Reset" "Are you sure" || fail "reset: no question: $screen"
key alt+y
eventually '[[ -z "$(catalogs_of Bravo)" ]]' || fail "reset: Bravo's catalogs are still there"
eventually '[[ -z "$(log_of Bravo)" ]]' || fail "reset: Bravo's log is still there"
[[ -f "$(script_of Bravo)" ]] || fail "reset: Bravo's script is gone"
[[ -n "$(catalogs_of Alpha)" ]] || fail "reset: Alpha's catalog went too"
shows selection "$list" "Task name" "Alpha" || fail "reset: the list no longer shows the selected Alpha: $screen"
[[ $failed == 0 ]] && echo "ok   reset"

# A run of Bravo handed to the window by a second start (as a schedule starts one) and held:
# "Reset Task" is greyed in Bravo's menu, so its key does nothing and no question comes.
touch "$HARROWGLEAM_ROOT/hold-runs"
"$program" /B Bravo.hgs >/dev/null 2>&1 || fail "held: the second start failed"
eventually 'grep -rqs "A run is held" "$HARROWGLEAM_ROOT" --include="*.log"' || fail "held: no run was held"
choose_on_bravo held_reset t
sleep 1
read_region held_screen "$middle" | grep -q "Are you sure" && fail "held: the reset was offered"
key Escape
[[ -f "$(script_of Bravo)" ]] || fail "held: Bravo's script is gone"
rm "$HARROWGLEAM_ROOT/hold-runs"
eventually '[[ -n "$(catalogs_of Bravo)" ]]' || fail "held: the released run left no catalog"
[[ $failed == 0 ]] && echo "ok   held"

# Delete: script, catalogs and log go, and Bravo leaves the tree.
choose_on_bravo delete d
shows delete_question "$middle" "Are you sure" || fail "delete: no question: $screen"
key alt+y
eventually '[[ ! -f "$(script_of Bravo)" ]]' || fail "delete: Bravo's script is still there"
eventually '[[ -z "$(catalogs_of Bravo)" ]]' || fail "delete: Bravo's catalogs are still there"
eventually '[[ -z "$(log_of Bravo)" ]]' || fail "delete: Bravo's log is still there"
eventually 'screen="$(read_region after_delete "$tree")"; [[ -n "$screen" ]] && ! grep -q Bravo <<<"$screen"' ||
  fail "delete: the tree reads: $screen"
[[ $failed == 0 ]] && echo "ok   delete"

exit "$failed"
