#!/usr/bin/env bash
# Text, web pages and sounds in the preview dock as a user meets them (run by
# tests/support/with-xvfb.sh): a task backed up by "Harrowg9 /B" without a display holds a text
# file, a web page and a sound; in the window a click on each row of its catalog shows the file in
# the dock: the text file's lines with its kind, and Return in the text tool bar's find edit
# searches the text for the edit's word; the web page's heading; the sound plays with its length
# and format in the status bar.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
src="$HARROWGLEAM_ROOT/src"
mkdir -p "$src"
printf 'Quarterly invoice summary\nPaid in full\n' >"$src/notes.txt"
printf '<html><body style="background:#fff;color:#000"><h1>Harbour Lights</h1></body></html>\n' >"$src/page.html"
# Two seconds of a quiet tone, mono 16-bit at 8 kHz.
/usr/bin/python3 - "$src/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(8000)
    out.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(i * 2 * math.pi * 440 / 8000))) for i in range(16000)))
PY

source "$(dirname "$0")/screen_reading.sh"

# theme_picture_box NAME "X Y W H" ICON: "left top right bottom" on the screen of the place in the
# region that shows the icon theme's 16-pixel picture of that name (its 24-pixel file made
# smaller); nothing when no place comes close to it. The picture is laid on each of the region's
# three commonest colours in turn, as the bar's own colour is one of them.
theme_picture_box() {
  local x y w h file colour found offset distance best="" best_distance=1
  read -r x y w h <<<"$2"
  file="/usr/share/icons/Adwaita/24x24/legacy/$3.png"
  [[ -f $file ]] || return 0
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png" 2>/dev/null
  for colour in $(convert "$shots/$1.png" -format %c histogram:info:- 2>/dev/null | sort -rn | head -n 3 |
    grep -o '#[0-9A-Fa-f]\{6\}'); do
    convert "$file" -background "$colour" -flatten -filter box -resize 16x16 "$shots/$1-picture.png" 2>/dev/null
    # "distance (normalised) @ left,top"
    found="$(compare -metric RMSE -subimage-search "$shots/$1.png" "$shots/$1-picture.png" null: 2>&1)"
    offset="${found##*@ }"
    distance="$(sed -n 's/^[0-9.e+-]* (\([0-9.e+-]*\)).*/\1/p' <<<"$found")"
    [[ $offset == *,* && -n $distance ]] || continue
    if awk -v d="$distance" -v b="$best_distance" 'BEGIN { exit !(d < b) }'; then
      best="$offset"
      best_distance="$distance"
    fi
  done
  [[ -n $best ]] && awk -v d="$best_distance" 'BEGIN { exit !(d < 0.1) }' || return 0
  echo "$((x + ${best%,*})) $((y + ${best#*,})) $((x + ${best%,*} + 15)) $((y + ${best#*,} + 15))"
}

source "$(dirname "$0")/preview_dock_start.sh"

click_row notes.txt
if shows text "$view" "Quarterly invoice summary" "Paid in full" "Text"; then
  echo "ok   text"
else
  fail "dock: the text file does not read as expected: $screen"
fi
# The find edit sits at the left of the text tool bar, before the Find button, which shows the
# desktop theme's edit-find picture: its place is where that picture matches best in the strip
# above the text's first line.
line="$(word_at text_line "$view" Quarterly)"
box=""
[[ -n "$line" ]] && box="$(theme_picture_box text_bar "0 $((${line#* } - 70)) 400 64" edit-find)"
if [[ -z "$box" ]]; then
  fail "find: no text tool bar with the theme's Find picture in the dock"
else
  read -r left top _ bottom <<<"$box"
  xdotool mousemove $((left - 60)) $(((top + bottom) / 2)) click 1
  xdotool type --delay 30 zebra
  key Return
  # The message box stands in the middle of the window.
  if shows not_found "$((WIDTH / 4)) $((HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 2))" "search text is not found"; then
    echo "ok   find edit"
    key Return
  else
    fail "find: Return in the find edit searched nothing: $screen"
  fi
fi
click_row page.html
if shows web_page "$view" "Harbour Lights"; then
  echo "ok   web page"
else
  fail "dock: the web page does not read as expected: $screen"
fi

click_row tone.wav
if shows sound "$view" "00:02" "mono/16 bits" "kHz"; then
  echo "ok   sound"
else
  fail "dock: the sound's status does not read as expected: $screen"
fi

exit "$failed"
