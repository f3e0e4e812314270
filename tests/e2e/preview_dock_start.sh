# Sourced by the preview dock's tests after window_test_root.sh and screen_reading.sh, once the
# files to preview are in src: they are backed up as the task Alpha by "Harrowg9 /B" without a
# display, the main window starts with "Preview Status Bar" on and Alpha's catalog open in the
# list. Sets tree, list, view, menus and key, list_point and click_row.

key() { xdotool key --delay 50 "$@"; }

# list_point NAME WORD: the screen point of the word in the file list. The rows stand still once
# shown, so one reading of the list serves every row; it is read again (as word_point does) only
# while the word is not in the last reading.
list_words="$HARROWGLEAM_ROOT/list_words"
: >"$list_words"
list_point() {
  local point=""
  for _ in $(seq 1 25); do
    point="$(awk -v word="$2" '$1 == word { print $2, $3; exit }' "$list_words")"
    [[ -n "$point" ]] && break
    region_words "list_$1" "$list" >"$list_words"
    point="$(awk -v word="$2" '$1 == word { print $2, $3; exit }' "$list_words")"
    [[ -n "$point" ]] && break
    sleep 0.2
  done
  echo "$point"
}

# click_row NAME: clicks the file list's row of that name.
click_row() {
  local point
  point="$(list_point "$1" "$1")"
  [[ -n "$point" ]] || { fail "list: $1 not found: $(cat "$list_words")"; return 1; }
  xdotool mousemove ${point:-0 0} click 1
}

zip_task Alpha
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"

start_main_window
tree="0 $((43 + ribbon)) 300 80"
list="300 $((25 + ribbon)) $((WIDTH - 300)) 200"
# The dock's view and status bar, below its tabs: the window's lowest 155 rows. (A reading costs
# about as much more as its part of the screen grows: the dock's whole half of the window, read a
# dozen times, took most of the test's four minutes on a busy machine.) The main status bar stays
# in: without it tesseract missed the web page's heading.
view="0 $((HEIGHT - 155)) $WIDTH 155"
# Where the View tab's Status Bar menu drops.
menus="100 $((ribbon - 30)) 260 170"

# "Preview Status Bar" of the View tab's "Status Bar" menu, before the first preview: the key
# tips open the menu, the arrows choose its third entry.
key alt v s
shows view_menu "$menus" "Preview Status Bar" || fail "status: no Preview Status Bar entry: $screen"
key Down Down Down Return

point="$(word_point tree "$tree" Alpha)"
[[ -n "$point" ]] || fail "catalog: Alpha not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key plus
key Down
