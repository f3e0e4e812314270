#!/usr/bin/env bash
# A Linux user's paths on a display (run by tests/support/with-xvfb.sh), all typed and read in
# POSIX form. The first start, with the desktop's folders (user-dirs.dirs) in the test's home and
# a mail client's folder there, makes the preset tasks of those folders and no others; each
# preset's options in the list name its folder, no macro is left unexpanded on the screen or in
# what the stored scripts stand for. Then a task from the wizard: a folder typed into the folder
# dialog's "Selected folder:" (the picker shows it), the target typed on the target page; the
# summary page, the run's question and result message, the task's options and the restore's status
# list (its folder typed too) read back from the screen: every path in POSIX form, none in Windows
# form. Last, a folder typed on an option page is kept in the form the settings store.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
for tool in xdotool convert tesseract unzip; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/deps.sh)"; exit 1; }
done
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

key() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 15 "$1"; }

# posix NAME: the last screen reading holds no path in Windows form (a drive's colon and
# backslash, or a backslash between names) and no unexpanded folder macro.
posix() {
  if grep -qE ':\\|[A-Za-z]\\[A-Za-z]|<[A-Z_]+>' <<<"$screen"; then fail "$1: a path not in POSIX form: $screen"; fi
}

# field_shows NAME "X Y W H" TEXT: waits until tesseract reads the text in the band of one line
# (an edit's text, which a reading of the whole window passes over); the last reading in $screen.
field_shows() {
  local x y w h
  read -r x y w h <<<"$2"
  for _ in $(seq 1 20); do
    screen="$(scaled_reading "$1" root "${w}x${h}+${x}+${y}" --psm 7)"
    grep -qF -- "$3" <<<"$screen" && return 0
    sleep 0.2
  done
  return 1
}

# The desktop's own folders, in the test's home, as xdg-user-dirs writes them, and a mail
# client's folder.
mkdir -p "$HOME/.config" "$HOME/Papiere" "$HOME/Bilder" "$HOME/Klang" "$HOME/Filme" "$HOME/.thunderbird"
cat >"$HOME/.config/user-dirs.dirs" <<'EOF'
XDG_DOCUMENTS_DIR="$HOME/Papiere"
XDG_PICTURES_DIR="$HOME/Bilder"
XDG_MUSIC_DIR="$HOME/Klang"
XDG_VIDEOS_DIR="$HOME/Filme"
EOF
photos="$HOME/photos"
target="$HOME/backups/Journey.zip"
restored="$HOME/restored"
scratch="$HOME/scratch"
mkdir -p "$photos" "$HOME/backups" "$restored" "$scratch"
for n in 1 2 3 4; do printf 'photo %s\n' "$n" >"$photos/f$n.txt"; done

cd "$HARROWGLEAM_ROOT" || exit 1
start_main_window
# The tree's rows of the presets and the new task; the list's first rows, down to the target's.
tree="0 $((40 + ribbon)) 300 200"
list="300 $((25 + ribbon)) $((WIDTH - 300)) 120"

# The first start: the presets of this desktop's folders, none whose source it lacks. They stand
# in the tree in this order: the first one is clicked, the next ones chosen with Down.
presets=("My Documents:Papiere" "My Music:Klang" "My Photos:Bilder" "My Settings:applications" "My Videos:Filme"
  "My WinMail:.thunderbird")
shows tree "$tree" "Documents" "Music" "Photos" "Settings" "Videos" "WinMail" ||
  fail "first start: the tree reads: $screen"
for absent in Registry Outlook Favorites; do
  grep -qF "$absent" <<<"$screen" && fail "first start: the tree offers $absent: $screen"
done
point="$(word_point tree-first "$tree" Documents)"
[[ -n "$point" ]] || fail "first start: My Documents not found in the tree: $screen"
xdotool mousemove ${point:-0 0} click 1
for preset in "${presets[@]}"; do
  name="${preset%%:*}"
  folder="${preset#*:}"
  [[ $name == "${presets[0]%%:*}" ]] || key Down
  shows "options-$folder" "$list" "Back up from" "$folder" || fail "$name: the options read: $screen"
  posix "$name's options"
  shown="$("$bin/hg-task" show "$data/Scripts/$name.hgs" 2>&1)"
  grep -q "^source=$HOME/.*$folder" <<<"$shown" || fail "$name: the script stands for: $shown"
  grep -q '^source=.*<' <<<"$shown" && fail "$name: a macro this system has no folder for: $shown"
done
[[ $failed == 0 ]] && echo "ok   first start (${SECONDS} s)"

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
xdotool windowfocus --sync "$picker" 2>/dev/null
key Tab space
browse="$(visible_window "Folder")" || { echo "FAIL no folder dialog"; exit 1; }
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

# Restore from the Restore tab with the task chosen, to a folder typed in POSIX form; the status
# list names each file by its relative name with '/'.
xdotool windowfocus --sync "$window" 2>/dev/null
point="$(word_point tree-journey "$tree" Journey)"
[[ -n "$point" ]] || { fail "restore: Journey not found in the tree: $screen"; exit "$failed"; }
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
key alt+t Tab ctrl+a
typed "$restored"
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

# An option page: "Temporary folder:" of "Default Folders & Settings" in "Default Options" (the
# Tools tab's key tips), typed in POSIX form and kept as the program stores it.
xdotool windowfocus --sync "$window" 2>/dev/null
key alt o o
options="$(visible_window "Default Options")" || { echo "FAIL the Default Options sheet did not open"; exit 1; }
options_region="$(region_of "$options")"
point="$(word_point options-tree "$options_region" Default)"
[[ -n "$point" ]] || fail "options: no Default Folders & Settings in the sheet's tree: $screen"
xdotool mousemove ${point:-0 0} click 1
shows options-setup "$options_region" "Temporary" || fail "options: the setup page reads: $screen"
# The folder's edit stands right of its caption: a point well inside it is clicked.
read -r _ row left _ <<<"$(word_box options-temporary "$options_region" Temporary)"
xdotool mousemove $((${left:-0} + 300)) "${row:-0}" click 1
key ctrl+a
typed "$scratch"
field_shows options-typed "$((${left:-0} + 140)) $((${row:-0} - 12)) 440 24" "home/scratch" ||
  fail "options: the temporary folder reads: $screen"
posix "options' temporary folder"
point="$(word_point options-ok "$options_region" OK)"
[[ -n "$point" ]] || fail "options: no OK: $screen"
xdotool mousemove ${point:-0 0} click 1
window_gone "$options" "Default Options" || fail "options: OK did not close the sheet"
# The settings hold the inside form, backslashes doubled.
stored="C:${scratch//\//\\}"
hive="$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive"
for _ in $(seq 1 50); do
  grep -qF "\"Temp Path\"=sz:\"${stored//\\/\\\\}" "$hive" && break
  sleep 0.1
done
grep -qF "\"Temp Path\"=sz:\"${stored//\\/\\\\}" "$hive" ||
  fail "options: the settings hold: $(grep 'Temp Path' "$hive")"
[[ $failed == 0 ]] && echo "ok   option page (${SECONDS} s)"
exit "$failed"
