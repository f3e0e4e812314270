#!/usr/bin/env bash
# The user scheduler's own window as a user reaches it. It starts hidden; started a second time by
# hand, the running scheduler shows its window (script tree and task list) and the second one
# ends; a double click on its icon in a notification area shows the window too; its close box (on
# a desktop without a notification area) hides the window, and the scheduler still runs a task
# when it is due. Each case on a fresh installation, the window read back from the screen.
#   scheduler_window.sh HGMSCHE TRUST_PROBE
set -uo pipefail
program="$(realpath "$1")"
probe="$(realpath "$2")"
bin="$(dirname "$program")"
source "$(dirname "$0")/fresh_install.sh"
source "$(dirname "$0")/root_processes.sh"
source "$(dirname "$0")/screen_reading.sh"
shots="${HG_SCREENSHOT_DIR:-$(mktemp -d)}"
trap 'stop_root_processes; rm -rf "${roots[@]}"' EXIT
failed=0
fail() {
  failed=1
  echo "FAIL $*"
}

title="Harrowgleam Scheduler"
shown_window() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1; }

# start_scheduler: the scheduler started by hand as `scheduler`, once its window class answers
# (its log says it started); its window must still be hidden.
start_scheduler() {
  "$program" >/dev/null 2>&1 &
  scheduler=$!
  for _ in $(seq 1 200); do
    grep -qs "Start Scheduler in" "$(find "$HARROWGLEAM_ROOT" -name hgmsche9.log | head -n 1)" && break
    sleep 0.05
  done
  [[ -z "$(shown_window)" ]] || fail "$1: the scheduler starts with its window shown"
}

# window_becomes shown|hidden: waits up to 10 s for the scheduler's window to be so; false when
# it never was.
window_becomes() {
  for _ in $(seq 1 100); do
    if [[ $1 == shown ]]; then [[ -n "$(shown_window)" ]] && return 0; else [[ -z "$(shown_window)" ]] && return 0; fi
    sleep 0.1
  done
  return 1
}

# shows_frame NAME: the scheduler's window comes and reads as its tree and task list.
shows_frame() {
  window_becomes shown || { fail "$1: no scheduler window shown"; return; }
  eval "$(xdotool getwindowgeometry --shell "$(shown_window)")"
  shows "$1" "$X $Y $WIDTH $HEIGHT" Scripts Description Status || fail "$1: the window reads: $screen"
}

stop_scheduler() {
  stop_job "$scheduler"
  wait "$scheduler" 2>/dev/null
}

fresh_install "$bin"
start_scheduler "second start"
"$program" >/dev/null 2>&1
shows_frame second_start
kill -0 "$scheduler" 2>/dev/null || fail "second start: the first scheduler ended"
stop_scheduler
[[ $failed == 0 ]] && echo "ok   second start"

# A legacy notification area of its own; the scheduler without a schedule waits paused, its icon
# grey.
fresh_install "$bin"
start_trayer
[[ -n "$tray_window" ]] || fail "tray: trayer did not start"
start_scheduler "tray"
eval "$(xdotool getwindowgeometry --shell "$tray_window" | sed 's/^/TRAY_/')"
icon_point="$(colour_point "$TRAY_X $TRAY_Y $TRAY_WIDTH $TRAY_HEIGHT" 160,160,160)"
if [[ -z "$icon_point" ]]; then
  fail "tray: no scheduler icon in the notification area"
else
  read -r icon_x icon_y <<<"$icon_point"
  xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 1
  shows_frame tray_double_click
fi
stop_scheduler
[[ $failed == 0 ]] && echo "ok   tray double click"

# Under a window manager, with no notification area: Alt+F4 is the close box.
stop_job "$trayer_pid"
wait "$trayer_pid" 2>/dev/null
fresh_install "$bin"
start_openbox || fail "close box: no window manager took the screen: $(tail -n 3 "$HARROWGLEAM_ROOT/openbox.log")"
start_scheduler "close box"
"$program" >/dev/null 2>&1
window_becomes shown || fail "close box: no scheduler window shown"
capture close_box_shown root
xdotool windowactivate --sync "$(shown_window)" key --clearmodifiers alt+F4 2>/dev/null
window_becomes hidden || fail "close box: the window stays"
capture close_box_hidden root
kill -0 "$scheduler" 2>/dev/null || fail "close box: the scheduler ended"
mkdir -p "$HARROWGLEAM_ROOT/src"
echo "kept" >"$HARROWGLEAM_ROOT/src/a.txt"
archive="$HARROWGLEAM_ROOT/data/MyBackup/Daily.zip"
"$bin/hg-task" write "$HARROWGLEAM_ROOT/data/Scripts/Daily.hgs" source="$HARROWGLEAM_ROOT/src" target="$archive" \
  silent=1 >/dev/null || fail "close box: hg-task"
# Due from the next whole minute.
answer="$("$probe" request HGMScheduler9 add "$(id -un)" "$HARROWGLEAM_ROOT/data/Scripts/Daily.hgs")"
[[ "$answer" == "answer 1"* ]] || fail "close box: the request: $answer"
for _ in $(seq 1 100); do
  [[ -f "$archive" ]] && break
  sleep 1
done
[[ -f "$archive" ]] || fail "close box: the due task did not run; $(tail -n 3 "$(find "$HARROWGLEAM_ROOT" -name hgmsche9.log | head -n 1)")"
grep -qF "Backup $(id -un) $HARROWGLEAM_ROOT/data/Scripts/Daily.hgs" "$(find "$HARROWGLEAM_ROOT" -name hgmsche9.log | head -n 1)" ||
  fail "close box: the scheduler's log does not name the script as it is"
stop_scheduler
stop_job "$openbox_pid"
[[ $failed == 0 ]] && echo "ok   close box hides"
exit "$failed"
