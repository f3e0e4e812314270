#!/usr/bin/env bash
# A task from the wizard with its paths typed in POSIX form (run by tests/support/with-xvfb.sh):
# a folder typed into the folder dialog's "Selected folder:" (the picker shows it), the target
# typed on the target page; the summary page and the run's question, confirmation and result read
# back from the screen: every path in POSIX form, none in Windows form.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/posix_paths_home.sh"
start_paths_window

# A new task, each page's keys sent once its title is read.
xdotool windowfocus --sync "$window" 2>/dev/null
open_new_task_wizard
on_page start "Select Backup Media"
typed Journey
key alt+n

# Sources: "Select Folders..." three controls before "Include subfolders", the picker's
# "Browse...", the folder typed into the folder dialog's "Selected folder:".
on_page sources "What files and folders"
key alt+i shift+Tab shift+Tab shift+Tab space
picker="$(visible_window "Multiple Folders Selection")" || { echo "FAIL no folder picker"; exit 1; }
# Keys sent before a dialog has drawn itself can come before it puts the focus where it starts.
shows picker-drawn "$(region_of "$picker")" "Browse" || { echo "FAIL the folder picker reads: $screen"; exit 1; }
xdotool windowfocus --sync "$picker" 2>/dev/null
key Tab space
browse="$(visible_window "Folder")" || { echo "FAIL no folder dialog"; exit 1; }
shows browse-drawn "$(region_of "$browse")" "Selected" || { echo "FAIL the folder dialog reads: $screen"; exit 1; }
xdotool windowfocus --sync "$browse" 2>/dev/null
key Tab
typed "$photos"
# "Selected folder:" stands at 77-86 % of the dialog's height.
read -r x y w h <<<"$(region_of "$browse")"
field_shows browse "$((x + 4)) $((y + h * 77 / 100)) $((w - 8)) $((h * 9 / 100))" "home/photos" ||
  fail "folder dialog: the selected folder reads: $screen"
posix "folder dialog"
key Return
window_gone "$browse" Folder || fail "folder dialog: OK did not take $photos"
# The picker's tree stands on the folder typed: the space bar ticks it, Return for OK.
xdotool windowfocus --sync "$picker" 2>/dev/null
shows picker "$(region_of "$picker")" "home/photos" || fail "picker: reads: $screen"
posix picker
key space Return
window_gone "$picker" "Multiple Folders Selection" || fail "picker: OK did not close it"
xdotool windowfocus --sync "$wizard" 2>/dev/null
shows sources "$wizard_region" "home/photos" || fail "sources: the list reads: $screen"
posix sources
key alt+n

zip_without_code f

# The target typed in POSIX form: taken as typed, so no question follows.
on_page destination "Where do you want to save"
key ctrl+a
typed "$target"
key alt+n
on_page schedule "When and how often"
key alt+n

on_page summary "change your backup options"
# The target stands cut off at the column's end: its start is read.
shows summary "$wizard_region" "home/photos" "Compress to Zip" || fail "summary: reads: $screen"
posix summary
capture wizard-summary "$wizard"
key alt+f

# Back up now: the question, the run's confirmation and its result name the archive in POSIX form.
for step in question confirmation result; do
  if box="$(box_window)"; then
    # The name's capital J is read as a small one at times.
    shows "$step" "$(region_of "$box")" "home/backups/" "ourney.zip" || fail "$step: the box reads: $screen"
    posix "$step"
    press_return "$box"
  else
    fail "$step: no box"
  fi
done
unzip -tq "$target" >/dev/null 2>&1 || fail "run: no whole archive at $target"
[[ $failed == 0 ]] && echo "ok   wizard and run (${SECONDS} s)"

exit "$failed"
