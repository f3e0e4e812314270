#!/usr/bin/env bash
# The "Backup History" and "Backup Summary" pages as a user meets them (run by
# tests/support/with-xvfb.sh): a progressive task written with hg-task and backed up twice by
# "Harrowg9 /B" without a display, then the program on the display. A click on each page's button
# shows it; tesseract reads the task and "Finished" in the history's first row, the runs' types
# as the summary names their sessions (the first a full backup), a click on the "Size"
# heading draws the sort mark in that heading, and the summary shows the task row with its
# expand button and a session's date. The history's dates read whole and the outlook bar's
# caption names the page shown; a chosen session's row stays readable. A session's row and a
# run's row show their catalog and task on the right, as the window's title says. (The panes'
# keys have a test of their own: harrowg9_pane_keys.sh.)
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
make_fruit_source

source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

# dark_pixels NAME "X Y W H" [LEVEL]: how many pixels of the region are darker than LEVEL
# (default mid grey).
dark_pixels() {
  local x y w h
  read -r x y w h <<<"$2"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png" 2>/dev/null
  convert "$shots/$1.png" -colorspace gray -threshold "${3:-50}%" -negate -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# A progressive task ("Full+Incremental"): its first run begins the set with every file, its
# second adds the changed one.
"$bin/hg-task" write "$data/Scripts/Alpha.hgs" source="$src" target="$data/MyBackup/Alpha.zip" type=1 versions=0 \
  format=0 folders=1 subfolders=1 silent=1 log=1 >/dev/null
for run in 1 2; do
  env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "backup run $run of Alpha failed"
  printf 'run %s\n' "$run" >>"$src/apple.txt"
done

start_main_window
# The screen's size, as a user gives a window of many columns.
timeout 10 xdotool windowsize --sync "$window" 1280 1000 2>/dev/null
to_corner_with_focus "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The outlook bar is made wide by its sash, as a user would, so the pages show their columns.
xdotool mousemove 302 200 mousedown 1 mousemove 600 200 mousemove "$((WIDTH - 20))" 200 mouseup 1
# The page's first rows, where the two runs show, left of the details of the row chosen (they
# keep a quarter of the window): a reading of the whole page took seconds on a busy machine, and
# the page is read some five times.
page="0 $((40 + ribbon)) $((WIDTH * 3 / 4 - 20)) 240"
outlook_buttons="$((WIDTH / 2 - 220)) 400"

# History: the task and how its run ended in the first row.
click_outlook_button History "$outlook_buttons" || fail "history: no Backup History button"
if shows history "$page" "Alpha" "Finished"; then
  echo "ok   history rows"
else
  fail "history: the page reads: $screen"
fi
# The history names the runs as the summary names their sessions (below): the first a full
# backup, the second an incremental one.
if shows history_types "$page" "Full Backup" "Incremental Backup"; then
  echo "ok   history types"
else
  fail "history: the runs' types read: $screen"
fi
# Its columns take their texts' widths: dates read whole, with their time.
year="$(date +%Y)"
if grep -Eq "$year ?[0-9]{1,2}:[0-9]{2} ?[AP]M" <<<"$screen"; then
  echo "ok   history dates whole"
else
  fail "history: dates read: $screen"
fi
# The outlook bar's caption names the page shown.
caption="0 $((20 + ribbon)) 400 22"
if shows history_caption "$caption" Backup History; then echo "ok   history caption"; else fail "history: the caption reads: $screen"; fi

# A click on the "Size" heading sorts and draws the mark in that heading.
found="$(word_box size_heading "0 $((40 + ribbon)) $WIDTH 30" Size)"
next="$(word_box status_heading "0 $((40 + ribbon)) $WIDTH 30" Status)"
if [[ -n "$found" && -n "$next" ]]; then
  read -r sx sy left right <<<"$found"
  read -r _ _ next_left _ <<<"$next"
  # The heading's rectangle right of its text, up to the next heading: the mark is drawn there.
  mark="$((right + 2)) $((sy - 8)) $((next_left - right - 8)) 16"
  before="$(dark_pixels mark_before "$mark" 90)"
  xdotool mousemove "$sx" "$sy" click 1
  after="$before"
  for _ in $(seq 1 20); do
    after="$(dark_pixels mark_after "$mark" 90)"
    [[ "$after" -gt "$before" ]] && break
    sleep 0.1
  done
  if [[ "$after" -gt "$before" ]]; then echo "ok   history sort mark"; else fail "history: no sort mark beside Size ($before -> $after dark pixels)"; fi
else
  fail "history: no Size heading"
fi

# Summary: the task row, its expand button and a session's date; the sessions of the set, full and
# update.
click_outlook_button Summary "$outlook_buttons" || fail "summary: no Backup Summary button"
if shows summary "$page" "Alpha" "$year" "Full" "Update"; then
  echo "ok   summary rows"
else
  fail "summary: the page reads: $screen"
fi
if shows summary_caption "$caption" Backup Summary; then echo "ok   summary caption"; else fail "summary: the caption reads: $screen"; fi
found="$(word_box summary_task "$page" Alpha)"
if [[ -n "$found" ]]; then
  read -r _ ty left _ <<<"$found"
  button="$((left - 60)) $((ty - 8)) 40 16"
  dark="$(dark_pixels expand_button "$button")"
  if [[ "${dark:-0}" -gt 4 ]]; then echo "ok   summary expand button"; else fail "summary: no expand button left of the task ($dark dark pixels)"; fi
else
  fail "summary: the task row is not found"
fi

# A chosen row shows its node on the right as the task tree does, and the window's title names
# it: a session its catalog, a run of the history its task.
if click_word summary_session "$page" Full && title_reads '*\[*Alpha.zif*\]*'; then
  echo "ok   summary session shows its catalog"
else
  fail "summary: a session's row left the title at: $title"
fi
# The chosen session's row stays readable: its type, status and date read on their highlight.
if [[ -n "${cy:-}" ]] && shows summary_selected "0 $((cy - 10)) 700 20" Full Finished "$year"; then
  echo "ok   summary selected row readable"
else
  fail "summary: the selected row reads: $screen"
fi
click_outlook_button History "$outlook_buttons" || fail "history: no Backup History button"
if click_word history_row "$page" Alpha && title_reads '*Alpha*\[*No Catalog Selected*\]*'; then
  echo "ok   history row shows its task"
else
  fail "history: a run's row left the title at: $title"
fi
exit "$failed"
