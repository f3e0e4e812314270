#!/usr/bin/env bash
# The file list's own keys as a user meets them (run by tests/support/with-xvfb.sh): a task backed
# up by "Harrowg9 /B" without a display, its catalog opened in the window by the keyboard. Away
# from the rows Shift+F10 opens the layout menu, whose "List" and "Icons" lay the names out
# without columns and whose "Details" brings the columns back; on a row chosen with Home the
# menu key opens the row's menu, and Return opens the file with the desktop's opener (a stand-in
# on PATH that notes what it was given). Tesseract reads the screen.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
make_fruit_source

opened="$HARROWGLEAM_ROOT/opened.txt"
fakebin="$HARROWGLEAM_ROOT/bin"
mkdir -p "$fakebin"
cat >"$fakebin/xdg-open" <<EOF
#!/bin/sh
{ echo "\$1"; cat "\$1"; } >>"$opened"
EOF
chmod +x "$fakebin/xdg-open"
export PATH="$fakebin:$PATH"

source "$(dirname "$0")/screen_reading.sh"

key() { xdotool key --delay 50 "$@"; }
list_point=""

zip_task Alpha
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"

start_main_window
tree="0 $((43 + ribbon)) 300 80"
list="300 $((25 + ribbon)) $((WIDTH - 300)) 200"
menus="300 $((25 + ribbon)) 400 400"

point="$(word_point tree "$tree" Alpha)"
[[ -n "$point" ]] || fail "catalog: Alpha not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key plus
key Down
shows catalog "$list" "apple.txt" "banana.txt" "Size" || fail "catalog: the list reads: $screen"

# A click below the rows selects none and gives the list the keys.
xdotool mousemove $((WIDTH - 100)) $((25 + ribbon + 170)) click 1
key shift+F10
if shows layout_menu "$menus" "Icons" "List" "Details" "Select All"; then
  key l
  if shows list_mode "$list" "apple" "banana.txt" && [[ "$screen" != *Size* ]]; then
    list_point="$(word_point list_mode_name "$list" banana.txt)"
    echo "ok   list layout"
  else
    fail "list layout: the list reads: $screen"
  fi
else
  fail "layout menu: it reads: $screen"
  key Escape
fi

key shift+F10
shows layout_menu_again "$menus" "Icons" || fail "layout menu again: it reads: $screen"
key o
# Under large pictures the second name stands well below where the list layout had it.
if shows icon_mode "$list" "apple" "banana.txt"; then
  icon_point="$(word_point icon_mode_name "$list" banana.txt)"
  if [[ -n "$icon_point" && -n "$list_point" ]] && ((${icon_point#* } > ${list_point#* } + 40)); then
    echo "ok   icon layout"
  else
    fail "icon layout: banana.txt at ${icon_point:-nowhere}, in the list layout at ${list_point:-nowhere}"
  fi
else
  fail "icon layout: the list reads: $screen"
fi

key shift+F10
shows layout_menu_last "$menus" "Details" || fail "layout menu last: it reads: $screen"
key d
shows details "$list" "apple.txt" "Size" "Modified" && echo "ok   details" || fail "details: the list reads: $screen"

# The first row from the keyboard, its menu from the menu key, then Return.
key Home
key Menu
if shows row_menu "$menus" "Open" "Preview" "Restore" "Copy"; then
  echo "ok   row menu"
else
  fail "row menu: it reads: $screen"
fi
key Escape
key Return
for _ in $(seq 1 50); do
  [[ -s "$opened" ]] && break
  sleep 0.1
done
if [[ "$(head -n 1 "$opened" 2>/dev/null)" == */apple.txt && "$(sed -n 2p "$opened" 2>/dev/null)" == alpha ]]; then
  echo "ok   return opens"
else
  fail "return: the opener was given: $(cat "$opened" 2>/dev/null)"
fi
exit "$failed"
