# Sourced by the end-to-end scripts that read the program's windows from the screen.
# Needs: shots (where the pictures stay) and HARROWGLEAM_ROOT (scratch for the scaled picture).
source "$(dirname "${BASH_SOURCE[0]}")/../support/stop_job.sh"

# scaled_reading NAME WINDOW CROP OPTION...: tesseract's reading, with those options, of the X
# window WINDOW ("root" or an id) cut to CROP ("WxH+X+Y", or "" for all of it) and scaled up three
# times first (small text reads reliably only so); the picture as shown stays in $shots/NAME.png.
# One ImageMagick run takes and scales it, and writes the scaled copy, read once, barely compressed.
# Both tools run on one thread: on a busy test machine more threads only spin. The capture is
# bounded: when the window has gone, ImageMagick waits for a click to pick one instead.
scaled_reading() {
  local name="$1" window="$2" crop="$3"
  shift 3
  MAGICK_THREAD_LIMIT=1 timeout 20 convert "x:$window" ${crop:+-crop "$crop" +repage} -write "$shots/$name.png" \
    -resize 300% -define png:compression-level=1 "$HARROWGLEAM_ROOT/ocr.png" 2>/dev/null || return
  OMP_THREAD_LIMIT=1 tesseract "$HARROWGLEAM_ROOT/ocr.png" - "$@" 2>/dev/null
}

# capture NAME WINDOW: a picture of the X window WINDOW ("root" or an id) kept in $shots/NAME.png
# for whoever reads a failure; bounded as scaled_reading's capture is.
capture() {
  MAGICK_THREAD_LIMIT=1 timeout 20 convert "x:$2" "$shots/$1.png" 2>/dev/null
}

# read_region NAME "X Y W H": tesseract's reading of that part of the screen, scaled up first;
# the picture stays in $shots/NAME.png.
read_region() {
  local x y w h
  read -r x y w h <<<"$2"
  scaled_reading "$1" root "${w}x${h}+${x}+${y}" --psm 11
}

# shows NAME "X Y W H" TEXT...: waits until tesseract reads every text in the region; the last
# reading in $screen.
shows() {
  local name="$1" region="$2"
  shift 2
  for _ in $(seq 1 20); do
    screen="$(read_region "$name" "$region")"
    local all=1
    for text in "$@"; do
      grep -qF -- "$text" <<<"$screen" || all=0
    done
    [[ $all == 1 ]] && return 0
    sleep 0.2
  done
  screen="$(tr '\n' ' ' <<<"$screen")"
  return 1
}

# region_words NAME "X Y W H": every word tesseract finds in the region, a line each: the word,
# the screen point of its middle and its left and right edges ("word x y left right").
region_words() {
  local x y w h
  read -r x y w h <<<"$2"
  scaled_reading "$1" root "${w}x${h}+${x}+${y}" --psm 11 tsv |
    awk -F'\t' -v x="$x" -v y="$y" 'NR > 1 && $12 != "" {
      printf "%s %d %d %d %d\n", $12, x + ($7 + $9 / 2) / 3, y + ($8 + $10 / 2) / 3, x + $7 / 3, x + ($7 + $9) / 3 }'
}

# word_box NAME "X Y W H" WORD: the screen point of the word's middle and its left and right
# edges ("x y left right") as tesseract finds it in the region; nothing when it is not found.
# Where no word reads exactly so, one that differs only in case is taken: tesseract reads a chosen
# row's white capitals on blue as small ones at times ("journey", "DOSSier").
word_box() {
  region_words "$1" "$2" | awk -v word="$3" '
    $1 == word { print $2, $3, $4, $5; exact = 1; exit }
    tolower($1) == tolower(word) && caseless == "" { caseless = $2 " " $3 " " $4 " " $5 }
    END { if (!exact && caseless != "") print caseless }'
}

# word_at NAME "X Y W H" WORD: the screen point of the word's middle ("x y"); nothing when it
# is not found.
word_at() {
  local box
  box="$(word_box "$@")"
  [[ -n "$box" ]] && cut -d' ' -f1,2 <<<"$box"
}

# word_point NAME "X Y W H" WORD: word_at, once the word is there; nothing when it never came.
word_point() {
  local point=""
  for _ in $(seq 1 25); do
    point="$(word_at "$@")"
    [[ -n "$point" ]] && break
    sleep 0.2
  done
  echo "$point"
}

# colour_point "X Y W H" R,G,B: the screen point a little inside the first pixel of that colour in
# the region, once there is one; nothing when none came within twenty seconds (a tray icon on a
# machine busy with many window tests took longer than five).
colour_point() {
  local x y w h point=""
  read -r x y w h <<<"$1"
  for _ in $(seq 1 200); do
    point="$(import -window root -crop "${w}x${h}+${x}+${y}" +repage txt:- 2>/dev/null |
      awk -F'[,:]' -v x="$x" -v y="$y" -v colour="($2)" 'index($0, colour) { print x + $1 + 3, y + $2 + 3; exit }')"
    [[ -n "$point" ]] && break
    sleep 0.1
  done
  echo "$point"
}

# start_openbox: a window manager on the display, as on a desktop (openbox_pid), once it has
# taken the screen (the check window it names on the root exists); its log in the state root.
# False when none took it within a minute. Started again when it ends first: on a machine busy
# with window tests it ended at times without taking the screen, and a key for the manager
# (Alt+F4) then reached nobody.
start_openbox() {
  local _try _ check
  for _try in 1 2 3; do
    openbox --sm-disable >"$HARROWGLEAM_ROOT/openbox.log" 2>&1 &
    openbox_pid=$!
    for _ in $(seq 1 600); do
      check="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')"
      [[ -n "$check" ]] && xwininfo -id "$check" >/dev/null 2>&1 && return 0
      kill -0 "$openbox_pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  return 1
}

# start_trayer: a legacy notification area of its own (trayer) in the top right corner; sets
# trayer_pid and tray_window, empty when none showed within a minute. Started again when it ends
# before it shows: on a machine busy with many window tests it once could not open the display.
start_trayer() {
  tray_window=""
  local _try _
  for _try in 1 2 3; do
    trayer --edge top --align right --widthtype pixel --width 120 --height 32 >/dev/null 2>&1 &
    trayer_pid=$!
    for _ in $(seq 1 600); do
      tray_window="$(xdotool search --onlyvisible --class trayer 2>/dev/null | head -n 1)"
      [[ -n "$tray_window" ]] && return 0
      kill -0 "$trayer_pid" 2>/dev/null || break
      sleep 0.1
    done
  done
}

# first_visible_window SEARCH...: the first shown window xdotool finds so, once there is one;
# nothing when none came within a minute.
first_visible_window() {
  local found
  for _ in $(seq 1 600); do
    found="$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)"
    [[ -n "$found" ]] && break
    sleep 0.1
  done
  echo "$found"
}

# window_missing PID OUTPUT: for the reader of a failure, why a program's window did not come:
# whether it still runs (and where its threads wait, when a debugger is at hand), its last output
# and the windows the display has.
window_missing() {
  if kill -0 "$1" 2>/dev/null; then
    echo "the program still runs"
    command -v gdb >/dev/null &&
      timeout 30 gdb -batch -p "$1" -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' | head -n 80
  else
    echo "the program has ended"
  fi
  echo "its last output:"
  tail -n 40 "$2"
  if xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "the display's windows:"
    xdotool search --name . getwindowname %@ 2>/dev/null | head -n 20
  else
    echo "the display $DISPLAY does not answer"
  fi
}

# start_desktop_window ERRORS: a window manager on the display (start_openbox), then the program,
# started in the state root with its standard error in the file ERRORS, as pid; sets window once
# its main window shows. When none comes, it says so and ends the script.
start_desktop_window() {
  start_openbox || { echo "FAIL no window manager took the screen: $(tail -n 3 "$HARROWGLEAM_ROOT/openbox.log")"; exit 1; }
  cd "$HARROWGLEAM_ROOT" || exit 1
  "$program" >/dev/null 2>"$1" &
  pid=$!
  window="$(first_visible_window --name '^Harrowgleam -')"
  [[ -n "$window" ]] || { echo "FAIL main window did not appear"; exit 1; }
}

# The main window's panes stand this much lower than the window's top, less the height of a
# pane's caption: the quick-access row and the ribbon are above them.
ribbon=143

# start_main_window: starts the program on the display as pid and brings its main window to the
# screen's top left with the focus; sets window, WIDTH and HEIGHT. When no main window comes, it
# says why it can, stops the program and ends the script.
start_main_window() {
  "$program" >"$HARROWGLEAM_ROOT/program.out" 2>&1 &
  pid=$!
  window="$(first_visible_window --name '^Harrowgleam')"
  if [[ -z "$window" ]]; then
    echo "FAIL main window did not appear"
    window_missing "$pid" "$HARROWGLEAM_ROOT/program.out"
    stop_job "$pid"
    exit 1
  fi
  to_corner_with_focus "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# application_menu_region: the "X Y W H" of the screen where the main window's application menu
# drops, under its button where the window stands now (needs window). A program slowed by other
# work can centre its window late, after it was put in the corner; the menu then opens there.
application_menu_region() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $((Y + 50)) 240 900"
}

# stays_painted WINDOW: true once the window shows something drawn (its area is no longer the
# empty screen's black) and has then stood still for two seconds; false as soon as it moves, or
# when nothing was drawn within a minute. A program draws only once it serves its events, and the
# main window, within a second and a half of its first size there, centres itself again.
stays_painted() {
  local placed now
  placed="$(xdotool getwindowgeometry "$1" 2>/dev/null)"
  for _ in $(seq 1 600); do
    [[ "$(MAGICK_THREAD_LIMIT=1 timeout 20 convert "x:$1" -format '%[max]' info: 2>/dev/null)" =~ ^[1-9] ]] && break
    sleep 0.1
  done
  for _ in $(seq 1 20); do
    sleep 0.1
    now="$(xdotool getwindowgeometry "$1" 2>/dev/null)"
    [[ "$now" == "$placed" ]] || return 1
  done
}

# to_corner_with_focus WINDOW: once the window has stood still a moment (a window centres itself
# while it settles), moves it to the screen's top-left corner and gives it the keyboard. A program
# slowed by other work can start serving its window long after it showed, and centre it then: it
# is moved again until it has drawn itself in the corner and stays there.
# Every wait is bounded: xdotool's --sync waits for ever when the program moves the window again
# after the move, or the focus never comes.
to_corner_with_focus() {
  local last="" now still=0
  for _ in $(seq 1 40); do
    now="$(xdotool getwindowgeometry "$1" 2>/dev/null)"
    if [[ "$now" == "$last" ]]; then ((++still >= 5)) && break; else still=0; fi
    last="$now"
    sleep 0.1
  done
  for _ in $(seq 1 10); do
    timeout 10 xdotool windowmove --sync "$1" 0 0 2>/dev/null
    stays_painted "$1" && break
  done
  timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$1"
}
