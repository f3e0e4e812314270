# Sourced by the end-to-end scripts that drive the program's windows with xdotool.
# Needs: pid (the program the windows belong to); the box helpers, title_reads and closes_quietly
# also window (its main window) and fail; click_word and click_outlook_button screen_reading.sh.

# The id of the visible window with that title, once there is one; nothing when the program
# ended first or none came within a minute.
visible_window() {
  local id
  for _ in $(seq 1 600); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The shown box captioned "Harrowgleam 9" other than the main window; nothing when none came.
box_window() {
  for _ in $(seq 1 600); do
    for id in $(xdotool search --onlyvisible --name '^Harrowgleam 9$' 2>/dev/null); do
      [[ $id != "$window" ]] && { echo "$id"; return 0; }
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The "X Y W H" of a window's inside on the screen (under a window manager too, whose frame
# holds it).
region_of() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
      END { print x + 0, y + 0, w + 0, h + 0 }'
}

# Waits until the box has gone.
gone() { window_gone "$1" "Harrowgleam 9"; }

# Answers the box with its default button and waits until it has gone.
press_return() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --window "$1" Return
  gone "$1" || fail "the box $1 stayed after Return"
}

# open_new_task_wizard: "New Task" from the keyboard (the Backup tab's key tips; needs key);
# sets wizard, wizard_region and wizard_x, wizard_y, wizard_width. Ends the script when no wizard
# comes.
open_new_task_wizard() {
  key alt b n
  wizard="$(visible_window "Harrowgleam Backup Wizard")" || { echo "FAIL the wizard did not open"; exit 1; }
  xdotool windowfocus --sync "$wizard" 2>/dev/null
  wizard_region="$(region_of "$wizard")"
  read -r wizard_x wizard_y wizard_width _ <<<"$wizard_region"
}

# on_page NAME TITLE: the wizard's page title is read in its header band (needs shows).
on_page() {
  shows "page-$1" "$wizard_x $wizard_y $wizard_width 70" "$2" || fail "wizard $1: the header reads: $screen"
}

# window_gone ID TITLE: waits until the window of that title has gone; fails after a minute.
window_gone() {
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

# zip_without_code TYPE: the wizard's pages from the format to the destination: ZIP, no code and
# no comment, the backup type by its key (f full, p progressive); needs key and on_page.
zip_without_code() {
  on_page format "Which backup format"
  key alt+z alt+n
  # The comment's "No, thank you" shares Next's letter: the first press goes there, the second to
  # Next, which the space bar presses.
  on_page code "protect and comment"
  key alt+n alt+n space
  on_page type "Which type of backup"
  key "alt+$1" alt+n
}

# click_outlook_button WORD "X W": clicks the main window's outlook-bar button of that word,
# looked for from X, W wide, once tesseract finds it; false when it never does (needs the
# window's HEIGHT and screen_reading.sh). The buttons stack at the bar's foot, above the preview
# dock: each is read by itself, as one reading of the stack ran their texts together.
click_outlook_button() {
  local x w row found
  read -r x w <<<"$2"
  for _ in $(seq 1 10); do
    for row in 0 1 2; do
      found="$(word_at "outlook_button_${1}_$row" "$x $((HEIGHT - 299 + row * 34)) $w 34" "$1")"
      if [[ -n "$found" ]]; then
        read -r cx cy <<<"$found"
        xdotool mousemove "$cx" "$cy" click 1
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# click_word NAME "X Y W H" WORD: clicks the word once tesseract finds it (the point left in cx and
# cy); false when it does not.
click_word() {
  local found
  found="$(word_point "$@")"
  [[ -n "$found" ]] || return 1
  read -r cx cy <<<"$found"
  xdotool mousemove "$cx" "$cy" click 1
}

# title_reads PATTERN: waits until the main window's title matches the pattern; false when it did
# not within five seconds. The last title in $title.
title_reads() {
  for _ in $(seq 1 50); do
    title="$(xdotool getwindowname "$window" 2>/dev/null)"
    [[ $title == $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# closes_quietly ERRORS: Alt+F4 closes the main window; the program ends, having said nothing of
# the toolkit on its standard error (the file ERRORS).
closes_quietly() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key alt+F4
  timeout 30 tail --pid="$pid" -f /dev/null
  wait "$pid" 2>/dev/null
  pid=0
  if grep -E '\*\*\* BUG \*\*\*|Gtk-WARNING|Gtk-CRITICAL|GLib-GObject-CRITICAL' "$1"; then
    fail "stderr holds toolkit warnings"
  else
    echo "ok   no toolkit warnings"
  fi
}
