#!/usr/bin/env bash
# The "Backup History" page at the size a first start gives the window (run by
# tests/support/with-xvfb.sh): two tasks written with hg-task and backed up by "Harrowg9 /B"
# without a display, then the program on the display. A chosen history row shows its task's
# options on the right, where tesseract reads an option's name and its value side by side; after a
# click on the History button the page has the keyboard, and Down chooses the next row, which the
# window's title names.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

src="$HARROWGLEAM_ROOT/src"
mkdir -p "$src"
printf 'alpha\n' >"$src/apple.txt"
for task in Alpha Bravo; do
  zip_task "$task"
  env -u DISPLAY "$program" /B "$task.hgs" >/dev/null 2>&1 || fail "backup run of $task failed"
done

start_main_window
page="0 $((40 + ribbon)) $((WIDTH / 2)) 120"
# The outlook bar's buttons, the page's width (the tree's or the history's) across.
buttons="0 $((WIDTH / 2))"
# The options of the chosen row, in the right quarter of the window.
details="$((WIDTH * 3 / 4 - 10)) $((25 + ribbon)) $((WIDTH / 4 + 10)) 200"

click_outlook_button History "$buttons" || fail "no Backup History button"
# The first row is chosen, so that Down has a row to go to.
first=""
if [[ -n "$(word_point history_rows "$page" Alpha)" ]]; then
  first="$(region_words history_rows "$page" | awk '$1 == "Alpha" || $1 == "Bravo"' |
    sort -k3 -n | head -n 1)"
fi
if [[ -n "$first" ]]; then
  read -r task cx cy _ <<<"$first"
  xdotool mousemove "$cx" "$cy" click 1
  if ! title_reads "*$task*"; then
    fail "history: choosing $task's row left the title at: $title"
  elif shows details "$details" "Back up to" "Hard Disk"; then
    echo "ok   a chosen row's options read with their values"
  else
    fail "details: the options read: $screen"
  fi
else
  fail "history: no task's row: $(read_region history_rows "$page" | tr '\n' ' ')"
fi

# Away to the tasks and back: the History button's click gives the page the keyboard, where Down
# chooses the second row, the other task's.
other=Bravo
[[ ${task:-} == Bravo ]] && other=Alpha
click_outlook_button Tasks "$buttons" || fail "no Tasks and Catalogs button"
click_outlook_button History "$buttons" || fail "no Backup History button after the tasks"
# The click has been handled once the bar's caption names the page.
shows caption "0 $((20 + ribbon)) 400 22" Backup History || fail "the caption reads: $screen"
before="$(xdotool getwindowname "$window")"
xdotool key --window "$window" Down
if [[ $before != *"$other"* ]] && title_reads "*$other*"; then
  echo "ok   Down after the History button chooses the next row"
else
  fail "Down after the History button: the title read $before, then $title"
fi
exit "$failed"
