#!/usr/bin/env bash
# The rest of a new user's walk through the main window (run by tests/support/with-xvfb.sh; its
# start is harrowg9_journey.sh), under a window manager as on a desktop: a task of a folder holding
# a picture and a text file, backed up by "Harrowg9 /B" without a display. The catalog's files are
# listed and a picture and a text chosen there show in the preview dock; the default options take
# silent backups; the files are restored to another folder; the window closes, the toolkit having
# warned of nothing. Each step is read back from the screen.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

work="$HARROWGLEAM_ROOT/work"
make_papers "$work/Papers"
printf 'Paid in full\nFiled\n' >"$work/Papers/notes.txt"
"$bin/hg-task" write "$data/Scripts/Dossier.hgs" source="$work/Papers" target="$data/MyBackup/Dossier.zip" \
  subfolders=1 silent=1 >/dev/null
env -u DISPLAY "$program" /B Dossier.hgs >/dev/null 2>&1 || fail "the backup of Dossier failed"

key() { xdotool key --delay 60 "$@"; }
errors="$HARROWGLEAM_ROOT/stderr.log"
start_desktop_window "$errors"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1
read -r X Y WIDTH HEIGHT <<<"$(region_of "$window")"
# The panes' places on the screen, from the window's own top left.
tree="$X $((Y + 40 + ribbon)) 300 110"
list="$((X + 300)) $((Y + 25 + ribbon)) $((WIDTH - 300)) 200"
dock="$X $((Y + HEIGHT / 2)) $WIDTH $((HEIGHT / 2))"
# The dock's view below its tabs, for its text: the window's lowest 155 rows.
preview="$X $((Y + HEIGHT - 155)) $WIDTH 155"

# The catalog: its files in the list.
point="$(word_point catalog_tree "$tree" Dossier)"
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
if shows text_preview "$preview" "Paid in full" "Filed"; then echo "ok   text preview"; else fail "preview: the text reads: $screen"; fi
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
point="$(word_point restore_tree "$tree" Dossier)"
[[ -n "$point" ]] && xdotool mousemove $point click 1
key alt r r
if restore="$(visible_window "Restore Wizard")"; then
  xdotool windowfocus --sync "$restore" 2>/dev/null
  # Each page is known by its title in the header band.
  read -r x y w _ <<<"$(region_of "$restore")"
  restore_header="$x $y $w 70"
  shows restore_sessions "$restore_header" "Which Backup" || fail "restore: the first page reads: $screen"
  key alt+n
  shows restore_files "$restore_header" "Which Files" || fail "restore: the files page reads: $screen"
  key alt+n
  shows restore_place "$restore_header" "Where do you want to restore" || fail "restore: the place page reads: $screen"
  key alt+t Tab
  xdotool type --delay 30 "C:${restored//\//\\}"
  key alt+n
  shows restore_overwrite "$restore_header" "matching files" || fail "restore: the overwrite page reads: $screen"
  key alt+n
  shows restore_ready "$restore_header" "Click Restore" || fail "restore: the last page reads: $screen"
  key Return
  shows restore_done "$(region_of "$restore")" "Restore Completed" || fail "restore: the wizard reads: $screen"
  key Return
  # Below the folder the files stand under their full folder names.
  papers="$(dirname "$(find "$restored" -name notes.txt | head -n 1)")"
  [[ "$(cat "$papers/notes.txt" 2>/dev/null)" == *Filed* ]] || fail "restore: no restored notes.txt in $restored"
  cmp -s "$papers/marked.png" "$work/Papers/marked.png" || fail "restore: the picture differs"
else
  fail "restore: the wizard did not open"
fi
[[ $failed == 0 ]] && echo "ok   restore"

closes_quietly "$errors"
stop_job "$openbox_pid"
exit "$failed"
