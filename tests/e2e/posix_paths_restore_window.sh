#!/usr/bin/env bash
# A task's restore with its paths typed in POSIX form (run by tests/support/with-xvfb.sh): a task
# of a folder in the home backed up without a display; its options in the list and the restore's
# status list (its folder a new one, made in the folder picker) read back from the screen: every
# path in POSIX form, none in Windows form.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/posix_paths_home.sh"

# The task, as the wizard makes it, backed up by "Harrowg9 /B" without a display.
"$bin/hg-task" write "$data/Scripts/Dossier.hgs" source="$photos" target="$target" subfolders=1 >/dev/null
env -u DISPLAY "$program" /B Dossier.hgs >/dev/null 2>&1 || fail "the backup of Dossier failed"
start_paths_window

# Restore from the Restore tab with the task chosen, to a new folder made in the folder picker
# with its path typed in POSIX form; the status list names each file by its relative name with
# '/'.
xdotool windowfocus --sync "$window" 2>/dev/null
point="$(word_point tree-dossier "$tree" Dossier)"
[[ -n "$point" ]] || { fail "restore: Dossier not found in the tree: $(read_region tree "$tree" | tr '\n' ' ')"; exit "$failed"; }
xdotool mousemove $point click 1
# The task's options in the list name its folder and archive as they were typed.
shows task-options "$list" "home/photos" "home/backups/" || fail "task: the options read: $screen"
posix "task options"
capture main-window "$window"
key alt r r
restore="$(visible_window "Restore Wizard")" || { echo "FAIL the restore wizard did not open"; exit 1; }
xdotool windowfocus --sync "$restore" 2>/dev/null
restore_region="$(region_of "$restore")"
# Each page is known by its title in the header band.
read -r x y w _ <<<"$restore_region"
restore_header="$x $y $w 70"
shows restore-sessions "$restore_header" "Which Backup" || fail "restore: the first page reads: $screen"
key alt+n
shows restore-files "$restore_header" "Which Files" || fail "restore: the files page reads: $screen"
key alt+n
shows restore-place "$restore_header" "Where do you want to restore" || fail "restore: the place page reads: $screen"
# The folder, one that does not exist yet, typed in the picker of "B&rowse..." (reached by Tab
# from the folder's field, as its letter is the first choice's too): OK asks to make it (the
# picker starts on its tree, whose next stop is the folder's field), Yes makes it, and the page
# shows it.
restored="$restored/May"
key alt+t Tab Tab space
if picker="$(visible_window "Get Restore Folder")"; then
  xdotool windowfocus --sync "$picker" 2>/dev/null
  key Tab ctrl+a
  typed "$restored"
  key Return
  if box="$(box_window)"; then
    shows restore-make "$(region_of "$box")" "does not exist" "create" || fail "restore: the question reads: $screen"
    press_return "$box"
  else
    fail "restore: the picker did not ask to make the folder"
  fi
  window_gone "$picker" "Get Restore Folder" || fail "restore: the picker stayed"
  xdotool windowfocus --sync "$restore" 2>/dev/null
  shows restore-folder "$restore_region" "restored/May" || fail "restore: the page does not show the new folder: $screen"
  [[ -d "$restored" ]] || fail "restore: the new folder was not made"
else
  fail "restore: no folder picker came"
fi
key alt+n
shows restore-overwrite "$restore_header" "matching files" || fail "restore: the overwrite page reads: $screen"
key alt+n
shows restore-ready "$restore_header" "Click Restore" || fail "restore: the last page reads: $screen"
key Return
for _ in $(seq 1 300); do
  [[ -n "$(find "$restored" -name f4.txt 2>/dev/null)" ]] && break
  sleep 0.1
done
# Without a window manager the end of the run brings the main window over the wizard, which may
# come after the file is in place: the wizard is raised again before each round of readings.
status_shown=0
for _ in 1 2 3; do
  xdotool windowraise "$restore" 2>/dev/null
  shows restore-status "$restore_region" "Restore Completed" "Extracting" "photos/f4.txt" && { status_shown=1; break; }
done
((status_shown)) || fail "restore: the status list reads: $screen"
posix "restore status"
capture restore-window "$restore"
# Finish.
xdotool windowfocus --sync "$restore" 2>/dev/null
key Return
window_gone "$restore" "Restore Wizard" || fail "restore: Finish did not close the wizard"
[[ "$(cat "$(find "$restored" -name f4.txt | head -n 1)" 2>/dev/null)" == "photo 4" ]] ||
  fail "restore: no f4.txt below $restored"
[[ $failed == 0 ]] && echo "ok   restore (${SECONDS} s)"

exit "$failed"
