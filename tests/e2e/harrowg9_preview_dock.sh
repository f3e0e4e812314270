#!/usr/bin/env bash
# The preview dock as a user meets it (run by tests/support/with-xvfb.sh): a task backed up by
# "Harrowg9 /B" without a display holds a 17-byte binary file; in the window, the keyboard opens
# its catalog, a click on the file's row shows it in the dock as a hex dump (tesseract reads the
# offset and the first bytes), and with "Preview Status Bar" on the dock's status bar reads
# "17 bytes".
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
src="$HARROWGLEAM_ROOT/src"
mkdir -p "$src"
printf '\x4a\x4b\x4c\x4d\x00\x01\x02\x03\xfe\xff\x10\x11\x12\x13\x14\x15\x7a' >"$src/sample.bin"

source "$(dirname "$0")/screen_reading.sh"

key() { xdotool key --delay 50 "$@"; }

"$bin/hg-task" write "$data/Scripts/Alpha.hgs" source="$src" target="$data/MyBackup/Alpha.zip" type=0 versions=0 \
  format=0 folders=1 subfolders=1 silent=1 log=1 >/dev/null
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"

start_main_window
tree="0 40 300 80"
list="300 25 $((WIDTH - 300)) 200"
dock="0 $((HEIGHT / 2)) $WIDTH $((HEIGHT / 2))"
menus="0 20 700 600"

# "Preview Status Bar" of the View menu, before the first preview.
key F10
for _ in 1 2 3 4; do key Right; done
point="$(word_point view_menu "$menus" Status)"
[[ -n "$point" ]] || fail "status: no Preview Status Bar entry"
xdotool mousemove ${point:-0 0} click 1

point="$(word_point tree "$tree" Alpha)"
[[ -n "$point" ]] || fail "catalog: Alpha not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key plus
key Down
point="$(word_point list "$list" sample.bin)"
[[ -n "$point" ]] || fail "list: sample.bin not found: $screen"
xdotool mousemove ${point:-0 0} click 1
if shows dock "$dock" "00000000" "4A 4B 4C 4D" "17 bytes"; then
  echo "ok   hex dump"
else
  fail "dock: the hex dump does not read as expected: $screen"
fi
exit "$failed"
