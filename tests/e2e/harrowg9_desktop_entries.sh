#!/usr/bin/env bash
# The main window's ways onto the desktop as a user meets them (run by tests/support/with-xvfb.sh):
# "Toggle Start Menu Icon" and "Toggle Desktop Icon" of the application menu take the menu entry
# the install made and the desktop's launcher away and back in the test's own folders, and say so
# when the desktop folder is missing; a help page that no browser opens is told in a box.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

key() { xdotool key --delay 50 "$@"; }

# The desktop's opener finds no browser here, as xdg-open does on a desktop without one.
mkdir -p "$HARROWGLEAM_ROOT/opener"
printf '#!/bin/sh\nexit 3\n' >"$HARROWGLEAM_ROOT/opener/xdg-open"
chmod +x "$HARROWGLEAM_ROOT/opener/xdg-open"
export PATH="$HARROWGLEAM_ROOT/opener:$PATH"

start_main_window
# The plain look reads best: the Tools tab's "Styles" menu by key tips, its first entry.
key alt o y
shows styles "0 20 $WIDTH 600" "Plain Style" || fail "styles: no Plain Style entry: $screen"
key Down Return

# The application menu is read once (its column): where its entries "Start", "Desktop" and
# "Welcome" stand, and how the "Welcome Page" row looks, which no choice changes. Later the menu
# counts as open once that row looks so again (a pixel probe).
column="0 20 240 900"
declare -A entry
row_print() { import -window root -crop "200x16+0+$((welcome_y - 8))" +repage rgb:- 2>/dev/null | md5sum; }
key alt+f
for _ in $(seq 1 10); do
  words="$(region_words menu "$column")"
  for word in Start Desktop Welcome; do
    entry[$word]="$(awk -v word="$word" '$1 == word { print $2, $3; exit }' <<<"$words")"
  done
  [[ -n "${entry[Start]}" && -n "${entry[Desktop]}" && -n "${entry[Welcome]}" ]] && break
  sleep 0.2
done
[[ -n "${entry[Start]}" && -n "${entry[Desktop]}" && -n "${entry[Welcome]}" ]] ||
  { echo "FAIL application menu: it reads: $(tr '\n' ' ' <<<"$words")"; exit 1; }
welcome_y="${entry[Welcome]#* }"
welcome_row="$(row_print)"
key Escape
# choose WORD: opens the application menu and clicks the entry holding the word.
choose() {
  key alt+f
  for _ in $(seq 1 100); do
    [[ "$(row_print)" == "$welcome_row" ]] && { xdotool mousemove ${entry[$1]} click 1; return 0; }
    sleep 0.1
  done
  fail "application menu: it did not open for \"$1\""
  return 1
}
# toggled FILE present|absent: waits until the file is so.
toggled() {
  for _ in $(seq 1 50); do
    if [[ $2 == present ]]; then [[ -f "$1" ]] && return 0; else [[ -e "$1" ]] || return 0; fi
    sleep 0.1
  done
  return 1
}

# The menu entry the install made goes and comes back; the desktop's launcher cannot be made
# while the user has no desktop folder, which a box says, then comes and goes.
menu_entry="$XDG_DATA_HOME/applications/Harrowgleam 9.desktop"
launcher="$HOME/Desktop/Harrowgleam 9.desktop"
[[ -f "$menu_entry" ]] || fail "toggles: the install made no menu entry"
choose Start && { toggled "$menu_entry" absent || fail "toggles: the menu entry stayed"; }
choose Start && { toggled "$menu_entry" present || fail "toggles: the menu entry did not come back"; }
grep -qx 'Exec=.*/Harrowg9' "$menu_entry" 2>/dev/null || fail "toggles: the entry's Exec: $(grep Exec "$menu_entry" 2>&1)"
choose Desktop
if box="$(box_window)"; then
  shows desktop_missing "$(region_of "$box")" "could not be made" "Desktop" "does not exist" ||
    fail "toggles: the box reads: $screen"
  press_return "$box"
else
  fail "toggles: nothing said that the launcher could not be made"
fi
mkdir -p "$HOME/Desktop"
choose Desktop && { toggled "$launcher" present || fail "toggles: no launcher on the desktop"; }
choose Desktop && { toggled "$launcher" absent || fail "toggles: the launcher stayed"; }
[[ $failed == 0 ]] && echo "ok   toggles"

# "Welcome Page" opens the help page in the browser; with none, a box says so.
choose Welcome
if box="$(visible_window Open)"; then
  shows no_browser "$(region_of "$box")" "could not open" "hgm.html" "No browser" ||
    fail "no browser: the box reads: $screen"
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --window "$box" Return
  window_gone "$box" Open || fail "no browser: the box stayed after Return"
else
  fail "no browser: nothing said that the page could not be opened"
fi
[[ $failed == 0 ]] && echo "ok   no browser"
exit "$failed"
