#!/usr/bin/env bash
# A new user's walk through the main window (run by tests/support/with-xvfb.sh), under a window
# manager as on a desktop: the first window comes up centred with the task it names in the status
# bar; the wizard makes a progressive task of a folder holding a picture and a text file and runs
# it; a changed file is backed up again from the ribbon; Backup History and Backup Summary show
# their rows in the wide pane, the summary saying the second run was an update of one file; the
# window closes, the toolkit having warned of nothing. Each step is read back from the screen.
# The walk goes on in harrowg9_journey_restore.sh: in one test it took most of its four minutes
# on a busy machine.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

# The folder to back up lies on a drive of its own, which the wizard's folder picker lists by its
# label after the home's folders and "/".
work="$HARROWGLEAM_ROOT/work"
printf 'D:\ttype=fixed\troot=%s\tlabel=Work\tserial=0000D0C5\tbus=3\tvirtual=1\n' "$work" >>"$HARROWGLEAM_ROOT/machine/drives"
make_papers "$work/Papers"

key() { xdotool key --delay 60 "$@"; }
errors="$HARROWGLEAM_ROOT/stderr.log"

# Start: the first window is centred on the screen, and the status bar names the task the
# window's title names.
start_desktop_window "$errors"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
# The window settles within moments of showing.
for _ in $(seq 1 60); do
  read -r X Y WIDTH HEIGHT <<<"$(region_of "$window")"
  centre_off_x=$((X + WIDTH / 2 - screen_width / 2))
  centre_off_y=$((Y + HEIGHT / 2 - screen_height / 2))
  ((${centre_off_x#-} <= 40 && ${centre_off_y#-} <= 40)) && break
  sleep 0.1
done
if ((${centre_off_x#-} <= 40 && ${centre_off_y#-} <= 40)); then
  echo "ok   centred"
else
  fail "start: the window stands at $X,$Y (${WIDTH}x$HEIGHT), its centre $centre_off_x,$centre_off_y from the screen's"
fi
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1
read -r X Y WIDTH HEIGHT <<<"$(region_of "$window")"
# The panes' places on the screen, from the window's own top left.
tree="$X $((Y + 40 + ribbon)) 300 110"
outlook_buttons="$X $((Y + HEIGHT - 305)) $WIDTH 110"
status="$X $((Y + HEIGHT - 30)) $WIDTH 30"

# The wizard, from the keyboard: "New Task" by the Backup tab's key tips, the name "Journey",
# the drive's folder ticked in the folder picker, ZIP, no code, a progressive backup, the proposed
# file, no schedule; Finish and Yes to backing up now.
open_new_task_wizard
on_page start "Select Backup Media"
xdotool type --delay 60 Journey
key alt+n
on_page sources "What files and folders"
key alt+i shift+Tab shift+Tab shift+Tab space
picker="$(visible_window "Multiple Folders Selection")"
if [[ -n "$picker" ]]; then
  # Keys sent before the picker has drawn itself can come before it puts the focus on its tree.
  shows picker-drawn "$(region_of "$picker")" "Browse" || fail "the picker reads: $screen"
  xdotool windowfocus --sync "$picker" 2>/dev/null
  # The places, the drive "Work" last by its label: End goes to it, Right opens it, Right again
  # goes to its first folder.
  key Home End Right Right
  shows picker "$(region_of "$picker")" "Papers" || fail "wizard sources: the picker reads: $screen"
  key space Return
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Multiple Folders Selection$' >/dev/null 2>&1 || break
    sleep 0.1
  done
else
  fail "wizard sources: no folder picker"
fi
xdotool windowfocus --sync "$wizard" 2>/dev/null
key alt+n
on_page format "Which backup format"
key alt+z alt+n
on_page code "protect and comment"
key alt+n alt+n space
on_page type "Which type of backup"
key alt+p alt+n
on_page destination "Where do you want to save"
key alt+n
if box="$(box_window)"; then press_return "$box"; else fail "wizard destination: no box naming the backup file"; fi
on_page schedule "When and how often"
key alt+n
on_page summary "change your backup options"
key alt+f
# Back up now? Yes; then the run's confirmation and its closing box.
for step in question confirmation closing; do
  if box="$(box_window)"; then press_return "$box"; else fail "first run: no $step box"; fi
done
archive="$data/MyBackup/Journey.zip"
unzip -tq "$archive" >/dev/null 2>&1 || fail "first run: unzip -t fails on the archive"
[[ $failed == 0 ]] && echo "ok   wizard and first run"

# The status bar names the selected task.
if shows status "$status" "Journey"; then
  echo "ok   status bar"
else
  fail "status bar: it reads: $screen"
fi

# Second run: a changed file, the task chosen in the tree, "Backup" by key tips.
sleep 1
printf 'Paid in full\nFiled\n' >"$work/Papers/notes.txt"
point="$(word_point tree "$tree" Journey)"
[[ -n "$point" ]] || fail "second run: Journey not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key alt b b
for step in confirmation closing; do
  if box="$(box_window)"; then press_return "$box"; else fail "second run: no $step box"; fi
done
[[ "$(unzip -p "$archive" '*notes.txt' 2>/dev/null)" == *Filed* ]] || fail "second run: the archive holds the old notes.txt"
[[ $failed == 0 ]] && echo "ok   second run"

# History and Summary widen their pane: their columns and rows are read across the window.
right_pane="$X $((Y + 20 + ribbon)) $WIDTH 200"
point="$(word_point history_button "$outlook_buttons" History)"
[[ -n "$point" ]] && xdotool mousemove $point click 1
if shows history "$right_pane" "Journey" "Finished" "Incremental" "Status"; then
  echo "ok   history"
else
  fail "history: the pane reads: $screen"
fi
point="$(word_point summary_button "$outlook_buttons" Summary)"
[[ -n "$point" ]] && xdotool mousemove $point click 1
if shows summary "$right_pane" "Journey" "Catalog"; then
  # The task's sessions: the second one says it updated the set with one file.
  key Home plus
  if shows summary_sessions "$right_pane" "Update" "Finished/1"; then
    echo "ok   summary"
  else
    fail "summary: the sessions read: $screen"
  fi
else
  fail "summary: the pane reads: $screen"
fi

closes_quietly "$errors"
stop_job "$openbox_pid"
exit "$failed"
