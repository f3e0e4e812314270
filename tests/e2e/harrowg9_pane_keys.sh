#!/usr/bin/env bash
# The main window's panes from the keyboard (run by tests/support/with-xvfb.sh): a task written
# with hg-task and backed up by "Harrowg9 /B" without a display, then the program on the display.
# Tab and Shift+Tab walk the panes, the task tree, the list and the preview, round the end: a key
# typed next acts in the pane the walk reached, and a pane that takes the keyboard shows it in its
# caption. In the tree Up and Down choose another node, which the title names; in the list End
# chooses the last file, which the preview shows. Escape answers a Yes/No question as No does.
# Ctrl+N opens the new task wizard, as its menu entry says.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
make_fruit_source

source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

zip_task Alpha
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"

start_main_window
tree="0 $((40 + ribbon)) 300 110"
# The list's first rows, on the right of the outlook bar.
list="300 $((40 + ribbon)) $((WIDTH - 300)) 80"
# The preview's text, in the dock above the status bar.
preview_text="0 $((HEIGHT - 140)) 600 110"
key() { xdotool key --window "$window" --delay 100 "$@"; }
# Says what went wrong, if anything did.
tab_walk() {
  click_word tab_tree "$tree" Alpha && key plus Down && title_reads '*\[*Alpha.zif*\]*' ||
    { echo "the catalog was not chosen in the tree: $title"; return; }
  key Tab End
  shows tab_list_preview "$preview_text" bravo || { echo "Tab then End chose no file in the list: $screen"; return; }
  key shift+Tab Up
  title_reads '*Alpha*\[*No Catalog Selected*\]*' || { echo "Shift+Tab then Up left the title at: $title"; return; }
  key Tab Tab Tab Down
  title_reads '*\[*Alpha.zif*\]*' || echo "three Tabs did not come round to the tree: $title"
}
walk_fault="$(tab_walk)"
if [[ -z "$walk_fault" ]]; then echo "ok   Tab and Shift+Tab walk the panes"; else fail "tab walk: $walk_fault"; fi

# active_caption NAME "X Y W H": true once, in that band across a pane's caption, a dozen rows or
# more show the colour of the pane that holds the keyboard (a light blue; the other captions are
# grey).
active_caption() {
  local x y w h rows
  read -r x y w h <<<"$2"
  for _ in $(seq 1 25); do
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png" 2>/dev/null
    rows="$(convert "$shots/$1.png" -fx '(b-r)>0.15' -colorspace gray -scale "1x${h}!" -depth 8 txt:- 2>/dev/null |
      awk -F'[(,)]' 'NR > 1 && $3 + 0 > 204 { n++ } END { print n + 0 }')"
    ((rows >= 12)) && return 0
    sleep 0.2
  done
  return 1
}
# From the task's options, which the list shows for a chosen task most of the time: Tab leaves
# the list for the preview, whose caption then shows that it holds the keyboard, and again for
# the tree, whose caption shows it and which takes the next key.
options_walk() {
  key Up
  title_reads '*Alpha*\[*No Catalog Selected*\]*' || { echo "Up did not choose the task: $title"; return; }
  click_word options_row "$list" Task || { echo "the task's options are not in the list"; return; }
  key Tab
  # The preview's caption and its tabs stand some 150 to 260 rows above the window's foot.
  active_caption preview_caption "200 $((HEIGHT - 260)) 300 110" ||
    { echo "Tab from the options: the preview does not show the keyboard"; return; }
  key Tab
  active_caption tree_caption "150 $((15 + ribbon)) 140 30" ||
    { echo "Tab from the preview: the tree does not show the keyboard"; return; }
  key Down
  title_reads '*\[*Alpha.zif*\]*' || echo "Down after the walk did not act in the tree: $title"
}
walk_fault="$(options_walk)"
if [[ -z "$walk_fault" ]]; then echo "ok   Tab walks from the task's options"; else fail "options walk: $walk_fault"; fi

# Escape answers the Yes/No question of "Delete Task" (the Task tab's key tips) as its No does:
# the question goes and the task stays.
key Up alt t d
if box="$(box_window)"; then
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --window "$box" Escape 2>/dev/null
  if gone "$box" && [[ -f "$data/Scripts/Alpha.hgs" ]]; then
    echo "ok   Escape answers Delete Task's question No"
  else
    fail "Escape on the question: it stayed, or the task went"
    xdotool key --window "$box" alt+n 2>/dev/null
  fi
else
  fail "Delete Task: no question came"
fi
xdotool windowfocus --sync "$window" 2>/dev/null

xdotool key --window "$window" ctrl+n
if wizard="$(visible_window "Harrowgleam Backup Wizard")"; then
  echo "ok   Ctrl+N opens the wizard"
  xdotool key --window "$wizard" Escape
else
  fail "Ctrl+N: no wizard came"
fi
exit "$failed"
