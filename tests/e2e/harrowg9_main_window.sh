#!/usr/bin/env bash
# The main window as a user meets it (run by tests/support/with-xvfb.sh): two tasks written with
# hg-task, one of them backed up by "Harrowg9 /B" without a display, then the program started on
# the display. Tesseract reads the screen: the outlook bar, both tasks and the status bar; the
# keyboard picks the backed-up catalog (its files in pane 3, its first member in the list), opens
# every tab of the ribbon and the application menu by key tips, and "Refresh Catalogs" finds a
# task written meanwhile. The tray icon has a test of its own (harrowg9_tray_icon.sh).
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
make_fruit_source

source "$(dirname "$0")/screen_reading.sh"

key() { xdotool key --delay 50 "$@"; }

zip_task Alpha
zip_task Bravo
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"
[[ -f "$data/Backup Sets/Alpha/Alpha.zif" ]] || fail "no catalog of Alpha"

start_main_window
tree="0 $((40 + ribbon)) 300 110"
outlook="0 $((HEIGHT - 305)) 300 110"
list="300 $((25 + ribbon)) $((WIDTH - 300)) 200"
status="0 $((HEIGHT - 30)) $WIDTH 30"
# Only where the menus drop: a reading costs about as much more as the part of the screen grows.
menus="$(application_menu_region)"
styles="0 100 $WIDTH 100"
ribbon_area="0 0 $WIDTH $ribbon"

# The first task is selected at start: the list shows its options, pane 0 says so and pane 1
# names the task.
shows tree "$tree" "Alpha" "Bravo" || fail "start: the tree does not read as expected: $screen"
shows outlook "$outlook" "Tasks and Catalogs" "Backup Summary" "Backup History" ||
  fail "start: the outlook bar reads: $screen"
shows status "$status" "Task Properties" "Alpha" "No file open" || fail "start: the status bar reads: $screen"
[[ $failed == 0 ]] && echo "ok   start"

# A click on Alpha, then the keyboard opens it and goes down to its catalog.
point="$(word_at click "$tree" Alpha)"
[[ -n "$point" ]] || fail "catalog: Alpha not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key plus
key Down
if shows catalog_status "$status" "2 Files" "Alpha.zip" && shows catalog_list "$list" "apple.txt"; then
  echo "ok   catalog"
else
  fail "catalog: pane 3 or the first row do not read as expected: $screen"
fi

# Every tab of the ribbon, from the key tips (Alt, then the tab's letter), shows its buttons;
# Escape steps back to the tabs' tips. The application menu (Alt+F) holds the commands that have
# no button. The plain look reads best: the Tools tab's "Styles" menu by key tips first, its
# first entry by the arrows.
key alt o y
shows styles "$styles" "Plain Style" || fail "styles: no Plain Style entry: $screen"
key Down Return
key alt
tabs=(r t o v b)
labels=("Previous" "Template" "Disk" "Preview" "Prepare")
for index in "${!tabs[@]}"; do
  key "${tabs[$index]}"
  shows "tab$index" "$ribbon_area" "${labels[$index]}" || fail "tab ${tabs[$index]}: no \"${labels[$index]}\": $screen"
  key Escape
done
key Escape
key alt+f
shows application_menu "$menus" "Event Log" "Order Information" || fail "application menu: $screen"
key Escape
[[ $failed == 0 ]] && echo "ok   menus"

# "Refresh Catalogs" of the application menu reads the tasks again.
zip_task Charlie
key alt+f
point="$(word_point refresh_entry "$menus" Refresh)"
[[ -n "$point" ]] || fail "refresh: no Refresh Catalogs entry: $(read_region refresh_entry "$menus")"
xdotool mousemove ${point:-0 0} click 1
shows refresh "$tree" "Charlie" || fail "refresh: the new task is not shown: $screen"
[[ $failed == 0 ]] && echo "ok   refresh"

# A run in a service child beside the window (as the system scheduler starts one) tells the
# window, which reads the task again: its new catalog is there without a refresh.
# Twice in a row: each run must end cleanly (a process that had written to the queue crashed at exit).
for run in 1 2; do
  env -u DISPLAY "$program" /B Charlie.hgs /S "$(id -un)" >/dev/null 2>&1 || fail "service child: run $run ended with $?"
done
point="$(word_point charlie "$tree" Charlie)"
[[ -n "$point" ]] || fail "service child: Charlie not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key plus
key Down
shows service_child_status "$status" "Charlie.zip" || fail "service child: no new catalog under Charlie: $screen"
[[ $failed == 0 ]] && echo "ok   service child"

exit "$failed"
