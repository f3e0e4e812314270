#!/usr/bin/env bash
# The main window's tray icon as a user meets it (run by tests/support/with-xvfb.sh): "Toggle Tray
# Icon" of the application menu puts our icon into a notification area (trayer); a double click on
# it shows the window, its menu offers the window and Close, and Close ends the program.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/screen_reading.sh"

key() { xdotool key --delay 50 "$@"; }

start_main_window

start_trayer
[[ -n "$tray_window" ]] || { echo "FAIL trayer did not start"; exit 1; }
key alt+f
point="$(word_point tools "$(application_menu_region)" Tray)"
[[ -n "$point" ]] || fail "no Toggle Tray Icon entry"
xdotool mousemove ${point:-0 0} click 1
eval "$(xdotool getwindowgeometry --shell "$tray_window" | sed 's/^/TRAY_/')"
# The first pixel of the icon's colour in trayer's window.
icon_point="$(colour_point "$TRAY_X $TRAY_Y $TRAY_WIDTH $TRAY_HEIGHT" 0,90,160)"
[[ -n "$icon_point" ]] || fail "no icon in the notification area"
read -r icon_x icon_y <<<"${icon_point:-0 0}"
# A double click on it shows the window.
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 1
xdotool search --onlyvisible --name '^Harrowgleam' >/dev/null 2>&1 || fail "the window is not shown"
xdotool mousemove "$icon_x" "$icon_y" click 3
tray_menu="$((icon_x - 300)) $TRAY_Y 300 200"
if shows tray_menu "$tray_menu" "Harrowgleam" "Close"; then
  point="$(word_at tray_close "$tray_menu" Close)"
  xdotool mousemove ${point:-0 0} click 1
  timeout 30 tail --pid="$pid" -f /dev/null
  wait "$pid"
  status=$?
  pid=0
  [[ $status == 0 ]] || fail "exit status $status after Close"
else
  fail "the icon's menu reads: $screen"
fi
stop_job "$trayer_pid"
[[ $failed == 0 ]] && echo "ok   tray"
exit "$failed"
