#!/usr/bin/env bash
# The preview dock as a user meets it (run by tests/support/with-xvfb.sh): a task backed up by
# "Harrowg9 /B" without a display holds a 17-byte binary file, a worksheet and a picture; in the
# window, the keyboard opens its catalog and a click on each row shows the file in the
# dock: the binary file as a hex dump (tesseract reads the offset and the first bytes, and with
# "Preview Status Bar" on, "17 bytes"), the worksheet's cells and sheet count, the picture in its
# own colours (pixel probes) and copied by its menu. (Text, web pages and sounds:
# harrowg9_preview_text_web_sound.sh; the dock's "Event Log" tab: harrowg9_event_log.sh.)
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
# A 1-2-3 worksheet, painted by the sheet view with its headers and its sheet count.
cp "$(dirname "$0")/../../lanvik32/sheets/tests/data/values.wk1" "$src/values.wk1"

source "$(dirname "$0")/screen_reading.sh"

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

source "$(dirname "$0")/preview_dock_start.sh"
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

exit "$failed"
