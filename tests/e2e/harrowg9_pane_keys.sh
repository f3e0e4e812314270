#!/usr/bin/env bash
# The main window's panes from the keyboard (run by tests/support/with-xvfb.sh): a task written
# with hg-task and backed up by "Harrowg9 /B" without a display, then the program on the display.
# Tab and Shift+Tab walk the panes, the task tree, the list and the preview, round the end: a key
# typed next acts in the pane the walk reached. In the tree Up and Down choose another node, which
# the title names; in the list End chooses the last file, which the preview shows. Ctrl+N opens
# the new task wizard, as its menu entry says.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
make_fruit_source

source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

zip_task Alpha
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"

start_main_window
tree="0 $((40 + ribbon)) 300 110"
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

xdotool key --window "$window" ctrl+n
if wizard="$(visible_window "Harrowgleam Backup Wizard")"; then
  echo "ok   Ctrl+N opens the wizard"
  xdotool key --window "$wizard" Escape
else
  fail "Ctrl+N: no wizard came"
fi
exit "$failed"
