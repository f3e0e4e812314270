#!/usr/bin/env bash
# The preview dock as a user meets it (run by tests/support/with-xvfb.sh): a task backed up by
# "Harrowg9 /B" without a display holds a 17-byte binary file, a worksheet, a picture and a text
# file; in the window, the keyboard opens its catalog and a click on each row shows the file in the
# dock: the binary file as a hex dump (tesseract reads the offset and the first bytes, and with
# "Preview Status Bar" on, "17 bytes"), the worksheet's cells and sheet count, the picture in its
# own colours (pixel probes), the text file's lines with its kind; Return in the text tool bar's
# find edit searches the text for the edit's word; a web page shows its heading and a sound plays
# with its length and format in the status bar. (The dock's "Event Log" tab: harrowg9_event_log.sh.)
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
src="$HARROWGLEAM_ROOT/src"
mkdir -p "$src"
# Mostly bytes above 127 after the first four: binary, so only the hex view shows it.
printf '\x4a\x4b\x4c\x4d\x80\x81\x82\x83\xfe\xff\x90\x91\x92\x93\x14\x15\x7a' >"$src/sample.bin"
# A 40 x 30 picture: red, a green block round its centre, a blue corner at the top left.
{
  echo "P3 40 30 255"
  for y in $(seq 0 29); do
    for x in $(seq 0 39); do
      if ((x < 10 && y < 8)); then echo "20 20 220"
      elif ((x >= 10 && x < 30 && y >= 8 && y < 22)); then echo "30 160 90"
      else echo "200 30 30"; fi
    done
  done
} | pnmtopng >"$src/marked.png"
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
# A 1-2-3 worksheet, painted by the sheet view with its headers and its sheet count.
cp "$(dirname "$0")/../../lanvik32/sheets/tests/data/values.wk1" "$src/values.wk1"

source "$(dirname "$0")/screen_reading.sh"

key() { xdotool key --delay 50 "$@"; }

# colour_count NAME "X Y W H" R,G,B: how many pixels of the region have exactly that colour.
colour_count() {
  local x y w h
  read -r x y w h <<<"$2"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png" 2>/dev/null
  convert "$shots/$1.png" -format %c histogram:info:- 2>/dev/null |
    awk -v colour="($3)" '{ gsub(/ /, "", $0) } index($0, colour) { split($0, count, ":"); total += count[1] } END { print total + 0 }'
}

# colour_box NAME "X Y W H" R,G,B: "left top right bottom" on the screen of the pixels of exactly
# that colour in the region; nothing when there are none.
colour_box() {
  local x y w h
  read -r x y w h <<<"$2"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png" 2>/dev/null
  convert "$shots/$1.png" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3,\4,\5/p' |
    awk -v colour="$3" -v x="$x" -v y="$y" '$3 == colour {
        if (n++ == 0) { l = r = $1; t = b = $2 }
        if ($1 < l) l = $1; if ($1 > r) r = $1; if ($2 < t) t = $2; if ($2 > b) b = $2
      } END { if (n) print x + l, y + t, x + r, y + b }'
}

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
click_row sample.bin
if shows dock "$view" "00000000" "4A 4B 4C 4D" "17 bytes"; then
  echo "ok   hex dump"
else
  fail "dock: the hex dump does not read as expected: $screen"
fi

# The row is found by its kind, which reads more surely than the name.
point="$(list_point sheet Lotus)"
[[ -n "$point" ]] || fail "list: the worksheet's row not found"
xdotool mousemove ${point:-0 0} click 1
if shows sheet "$view" "Right" "Mid" "Total sheet(s): 1"; then
  echo "ok   sheet"
else
  fail "dock: the worksheet does not read as expected: $screen"
fi

# The picture shows at its own size: 20 x 14 green pixels and 10 x 8 blue ones.
click_row marked.png
for _ in $(seq 1 25); do
  green="$(colour_count picture "$view" 30,160,90)"
  [[ $green -ge 280 ]] && break
  sleep 0.2
done
blue="$(colour_count picture "$view" 20,20,220)"
if [[ $green == 280 && $blue == 80 ]]; then
  echo "ok   picture"
else
  fail "dock: the picture shows $green green and $blue blue pixels"
fi
shows picture_status "$view" "colors" "(40, 30)" || fail "dock: the picture's status reads: $screen"
# Copy from the picture's menu by keys (Shift+F10, then C): another program reads the desktop's
# clipboard and finds the picture's own pixels.
box="$(colour_box picture_place "$view" 30,160,90)"
if [[ -z "$box" ]]; then
  fail "copy: the picture was not found"
else
  read -r left top _ _ <<<"$box"
  xdotool mousemove "$left" "$top" click 1
  key shift+F10
  # The menu drops from the click, or rises where the screen below is too short.
  if shows picture_menu "$left $((top - 300)) 320 600" "Scale Image"; then
    key c
    for _ in $(seq 1 25); do
      xclip -o -selection clipboard -t image/png >"$shots/copied.png" 2>/dev/null && [[ -s "$shots/copied.png" ]] && break
      sleep 0.2
    done
    copied="$(convert "$shots/copied.png" -format '%w %h' info: 2>/dev/null)"
    copied_green="$(convert "$shots/copied.png" -format %c histogram:info:- 2>/dev/null | awk '/\(30,160,90\)|#1EA05A/ { split($0, n, ":"); t += n[1] } END { print t + 0 }')"
    if [[ "$copied" == "40 30" && $copied_green == 280 ]]; then
      echo "ok   picture copy"
    else
      fail "copy: the clipboard holds a picture of '$copied' with $copied_green green pixels"
    fi
  else
    fail "copy: the picture's menu did not open: $screen"
    key Escape
  fi
fi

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
