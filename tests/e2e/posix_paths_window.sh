#!/usr/bin/env bash
# A Linux user's paths on a display (run by tests/support/with-xvfb.sh), typed and read in POSIX
# form. The first start, with the desktop's folders (user-dirs.dirs) in the test's home and a mail
# client's folder there, makes the preset tasks of those folders and no others; each preset's
# options in the list name its folder, no macro is left unexpanded on the screen or in what the
# stored scripts stand for. Then a folder typed on an option page is kept in the form the settings
# store. (A task from the wizard and its restore: posix_paths_wizard_window.sh and
# posix_paths_restore_window.sh; in one test they took most of its four minutes on a busy
# machine.)
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/posix_paths_home.sh"
start_paths_window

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
