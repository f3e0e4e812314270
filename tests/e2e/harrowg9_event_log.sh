#!/usr/bin/env bash
# The preview dock's "Event Log" tab as a user meets it (run by tests/support/with-xvfb.sh): a task
# backed up by "Harrowg9 /B" without a display is backed up again from the Backup menu of the
# window, and its run's lines show in the tab: a pipe added to the source is left out, which is
# said in red (pixel probes).
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"
make_fruit_source

key() { xdotool key --delay 50 "$@"; }

# red_count NAME "X Y W H": how many pixels of the region are plainly red (text drawn in red).
red_count() {
  local x y w h
  read -r x y w h <<<"$2"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png" 2>/dev/null
  convert "$shots/$1.png" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 > 180 && $2 < 80 && $3 < 80 { n++ } END { print n + 0 }'
}

zip_task Alpha
env -u DISPLAY "$program" /B Alpha.hgs >/dev/null 2>&1 || fail "the backup of Alpha failed"
# A pipe holds no file to keep: the next run leaves it out and says so in red.
mkfifo "$src/pipe"

start_main_window
tree="0 $((43 + ribbon)) 300 80"
# The dock's view below its tabs, where the log's last lines show: the window's lowest 155 rows.
view="0 $((HEIGHT - 155)) $WIDTH 155"

# A backup run from the window: Alpha chosen in the tree, the Backup tab's "Backup" by key tips;
# the run's lines (its files and the completion line) show in the dock's "Event Log" tab.
point="$(word_point tree_run "$tree" Alpha)"
[[ -n "$point" ]] || fail "run: Alpha not found in the tree"
xdotool mousemove ${point:-0 0} click 1
key alt b b
for _ in $(seq 1 100); do
  [[ "$(grep -c "Backup - Alpha is done" "$data/Logs/Harrowg9.log")" == 2 ]] && break
  sleep 0.1
done
# The tabs' small text reads only on its own: strips of the dock, from the top, are each read as a
# picture of their own, all in one run of tesseract (its start costs more than a strip's reading);
# the first strip that holds the tab gives its place.
strips=()
crops=()
for ((y = HEIGHT / 2, n = 0; y < HEIGHT - 26; y += 10, n++)); do
  strips+=("$y")
  crops+=(\( +clone -crop "400x26+0+$((y - HEIGHT / 2))" +repage -resize 300% -write "$HARROWGLEAM_ROOT/strip$n.png" +delete \))
  echo "$HARROWGLEAM_ROOT/strip$n.png"
done >"$HARROWGLEAM_ROOT/strips.txt"
point=""
for _ in $(seq 1 10); do
  MAGICK_THREAD_LIMIT=1 convert x:root -crop "400x$((HEIGHT - HEIGHT / 2))+0+$((HEIGHT / 2))" +repage -write "$shots/event_tab.png" \
    -define png:compression-level=1 "${crops[@]}" null: 2>/dev/null
  found="$(OMP_THREAD_LIMIT=1 tesseract "$HARROWGLEAM_ROOT/strips.txt" - --psm 11 tsv 2>/dev/null |
    awk -F'\t' '$12 == "Event" { print $2 - 1, int(($7 + $9 / 2) / 3), int(($8 + $10 / 2) / 3); exit }')"
  if [[ -n $found ]]; then
    read -r n tab_x tab_y <<<"$found"
    point="$tab_x $((${strips[n]} + tab_y))"
    break
  fi
  sleep 0.2
done
if [[ -z "$point" ]]; then
  fail "run: no Event Log tab"
else
  xdotool mousemove ${point:-0 0} click 1
  if shows event_log "$view" "[Added]" "could not be backed up" "Backed up successfully"; then
    echo "ok   event log"
  else
    fail "dock: the event log does not read as expected: $screen"
  fi
  # The line about the left-out pipe is red, a progress line is not.
  left_out_line="$(word_at event_left_out "$view" could)"
  progress_line="$(word_at event_progress "$view" compress)"
  if [[ -z "$left_out_line" || -z "$progress_line" ]]; then
    fail "dock: the left-out and progress lines were not found: $screen"
  else
    left_out_red="$(red_count event_left_out_row "0 $((${left_out_line#* } - 4)) $WIDTH 8")"
    progress_red="$(red_count event_progress_row "0 $((${progress_line#* } - 4)) $WIDTH 8")"
    if ((left_out_red > 20 && progress_red == 0)); then
      echo "ok   event log colours"
    else
      fail "dock: red pixels: $left_out_red in the left-out line, $progress_red in a progress line"
    fi
  fi
fi
exit "$failed"
