#!/usr/bin/env bash
# A new user's whole walk through the main window (run by tests/support/with-xvfb.sh), under a
# window manager as on a desktop: the first window comes up centred with the task it names in the
# status bar; the wizard makes a progressive task of a folder holding a picture and a text file
# and runs it; a changed file is backed up again from the ribbon; Backup History and Backup Summary
# show their rows in the wide pane, the summary saying the second run was an update of one file;
# the catalog's files are listed and a picture and a text chosen there show in the preview dock;
# the default options take silent backups; the files are restored to another folder; the window
# closes, the toolkit having warned of nothing. Each step is read back from the screen.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

# The folder to back up lies on a drive of its own, which the wizard's folder picker lists by its
# label after the home's folders and "/".
work="$HARROWGLEAM_ROOT/work"
mkdir -p "$work/Papers"
printf 'D:\ttype=fixed\troot=%s\tlabel=Work\tserial=0000D0C5\tbus=3\tvirtual=1\n' "$work" >>"$HARROWGLEAM_ROOT/machine/drives"
# A 40 x 30 picture: red, with a green block of 20 x 14 round its centre.
{
  echo "P3 40 30 255"
  for y in $(seq 0 29); do
    for x in $(seq 0 39); do
      if ((x >= 10 && x < 30 && y >= 8 && y < 22)); then echo "30 160 90"; else echo "200 30 30"; fi
    done
  done
} | pnmtopng >"$work/Papers/marked.png"
printf 'Quarterly invoice summary\nPaid in full\n' >"$work/Papers/notes.txt"

start_openbox

key() { xdotool key --delay 60 "$@"; }
errors="$HARROWGLEAM_ROOT/stderr.log"
cd "$HARROWGLEAM_ROOT" || exit 1

# Start: the first window is centred on the screen, and the status bar names the task the
# window's title names.
"$program" >/dev/null 2>"$errors" &
pid=$!
window="$(first_visible_window --name '^Harrowgleam -')"
[[ -n "$window" ]] || { echo "FAIL main window did not appear"; exit 1; }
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
list="$((X + 300)) $((Y + 25 + ribbon)) $((WIDTH - 300)) 200"
dock="$X $((Y + HEIGHT / 2)) $WIDTH $((HEIGHT / 2))"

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

# Back to the catalog: its files in the list. The Summary button, under the pointer and holding the
# focus, darkens the buttons' band until tesseract reads none of their words: the pointer leaves it.
xdotool mousemove 0 0
point="$(word_point tasks_button "$outlook_buttons" Tasks)"
if [[ -n "$point" ]]; then
  xdotool mousemove $point click 1
else
  fail "file list: the Tasks button was not read: $(read_region tasks_button "$outlook_buttons" | tr '\n' ' ')"
fi
point="$(word_point catalog_tree "$tree" Journey)"
[[ -n "$point" ]] && xdotool mousemove $point click 1
key plus Down
if shows file_list "$list" "marked.png" "notes.txt" "PNG"; then echo "ok   file list"; else fail "file list: it reads: $screen"; fi

# Preview: the picture in its own colours, then the text; the picture's temporary copy goes.
click_row() {
  local found
  found="$(word_point "list_$1" "$list" "$1")"
  [[ -n "$found" ]] || { fail "list: $1 not found: $screen"; return 1; }
  xdotool mousemove $found click 1
}
green_pixels() {
  local x y w h
  read -r x y w h <<<"$dock"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/picture.png" 2>/dev/null
  convert "$shots/picture.png" -format %c histogram:info:- 2>/dev/null |
    awk '{ gsub(/ /, "", $0) } index($0, "(30,160,90)") { split($0, count, ":"); total += count[1] } END { print total + 0 }'
}
click_row marked.png
green=0
for _ in $(seq 1 25); do
  green="$(green_pixels)"
  [[ $green -ge 280 ]] && break
  sleep 0.2
done
if [[ $green == 280 ]]; then echo "ok   picture preview"; else fail "preview: the dock shows $green green pixels"; fi
[[ -n "$(find "$data/Temp/Preview" -name marked.png 2>/dev/null)" ]] || fail "preview: no temporary copy of the picture"
click_row notes.txt
if shows text_preview "$dock" "Paid in full" "Filed"; then echo "ok   text preview"; else fail "preview: the text reads: $screen"; fi
[[ -z "$(find "$data/Temp/Preview" -name marked.png 2>/dev/null)" ]] || fail "preview: the picture's copy stayed"

# Options: "Default Options" by the Tools tab's key tips, "Silent backup" ticked, OK; it is kept.
xdotool windowfocus --sync "$window" 2>/dev/null
key alt o o
options="$(visible_window "Default Options")"
if [[ -n "$options" ]]; then
  # The keys go to the sheet only once it holds the focus, as with the wizards below.
  timeout 10 xdotool windowfocus --sync "$options" 2>/dev/null
  options_region="$(region_of "$options")"
  shows options "$options_region" "Silent backup" || fail "options: the sheet reads: $screen"
  key Tab space
  point="$(word_point options_ok "$options_region" OK)"
  [[ -n "$point" ]] && xdotool mousemove $point click 1
  for _ in $(seq 1 50); do
    grep -q '"No Progress"=dword:00000001' "$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '"No Progress"=dword:00000001' "$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive" 2>/dev/null &&
    echo "ok   options" || fail "options: silent backups were not kept"
else
  fail "options: the sheet did not open"
fi

# Restore to another folder: the Restore tab's "Restore", the last session, the folder typed,
# every file overwritten; Return presses Restore, then Finish.
restored="$HARROWGLEAM_ROOT/restored"
xdotool windowfocus --sync "$window" 2>/dev/null
point="$(word_point restore_tree "$tree" Journey)"
[[ -n "$point" ]] && xdotool mousemove $point click 1
key alt r r
if restore="$(visible_window "Restore Wizard")"; then
  xdotool windowfocus --sync "$restore" 2>/dev/null
  restore_region="$(region_of "$restore")"
  shows restore_sessions "$restore_region" "Which Backup" || fail "restore: the first page reads: $screen"
  key alt+n
  shows restore_files "$restore_region" "Which Files" || fail "restore: the files page reads: $screen"
  key alt+n
  shows restore_place "$restore_region" "restore to folder" || fail "restore: the place page reads: $screen"
  key alt+t Tab
  xdotool type --delay 30 "C:${restored//\//\\}"
  key alt+n
  shows restore_overwrite "$restore_region" "matching files" || fail "restore: the overwrite page reads: $screen"
  key alt+n
  shows restore_ready "$restore_region" "Click Restore" || fail "restore: the last page reads: $screen"
  key Return
  shows restore_done "$restore_region" "Restore Completed" || fail "restore: the wizard reads: $screen"
  key Return
  [[ "$(cat "$restored/Papers/notes.txt" 2>/dev/null)" == *Filed* ]] || fail "restore: no restored notes.txt in $restored"
  cmp -s "$restored/Papers/marked.png" "$work/Papers/marked.png" || fail "restore: the picture differs"
else
  fail "restore: the wizard did not open"
fi
[[ $failed == 0 ]] && echo "ok   restore"

# Close from the keyboard; the program ends and said nothing of the toolkit on stderr.
xdotool windowfocus --sync "$window" 2>/dev/null
key alt+F4
timeout 30 tail --pid="$pid" -f /dev/null
wait "$pid" 2>/dev/null
pid=0
if grep -E '\*\*\* BUG \*\*\*|Gtk-WARNING|Gtk-CRITICAL|GLib-GObject-CRITICAL' "$errors"; then
  fail "stderr holds toolkit warnings"
else
  echo "ok   no toolkit warnings"
fi
kill "$openbox_pid" 2>/dev/null
exit "$failed"
