#!/usr/bin/env bash
# Runs a command on a private virtual display and a private session bus. Xvfb picks a free display number itself
# (-displayfd), so any number of GUI tests may start at the same time.
set -euo pipefail
# A GUI test program listing its cases (at build time, for CTest) opens no window: a display
# started for it was most of each GUI test program's link step.
for arg in "$@"; do
  if [[ "$arg" == --gtest_list_tests ]]; then exec "$@"; fi
done
# A test given a display of the run's pool (tests/support/with-display-pool.sh) runs on it: CTest
# names the one it holds as "id:<id>,slots:1".
if [[ -n "${HG_DISPLAY_POOL:-}" && "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" =~ ^id:([^,]+), ]]; then
  source "$HG_DISPLAY_POOL/${BASH_REMATCH[1]}.env"
  # The pointer back at the screen's centre, where a new display has it: with no window manager
  # the keys go to the window under it, and the test before may have moved it.
  xdotool mousemove 640 512
  exec "$@"
fi
work="$(mktemp -d)"
source "$(dirname "$0")/stop_job.sh"

# await_output WHAT PID FILE LOG: waits until the starting process has written its address to
# FILE; ends the script, showing its LOG, when it ends first or writes nothing within ten seconds.
await_output() {
  for _ in $(seq 1 200); do
    [[ -s "$3" ]] && return 0
    kill -0 "$2" 2>/dev/null || { cat "$4"; echo "$1 did not start"; exit 1; }
    sleep 0.05
  done
  echo "$1 gave no address"
  exit 1
}

# Without GLX: nothing here draws with OpenGL (the web page and movie controls fall back to their
# plain drawing), and loading the software renderer took most of the display's start (3 s -> 1 s).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -extension GLX 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
trap 'stop_job "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
await_output Xvfb "$xvfb_pid" "$work/display" "$work/xvfb.log"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
# No toolkit animations: a screenshot taken after the first paint shows the controls' final
# state (a radio button checked before its page showed would otherwise still be fading in).
mkdir -p "$work/xdg/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=0\n' >"$work/xdg/gtk-3.0/settings.ini"
export XDG_CONFIG_DIRS="$work/xdg${XDG_CONFIG_DIRS:+:$XDG_CONFIG_DIRS}"
# Whatever the windows say on the session bus (tray items) stays on a bus of their own, never the
# user's. The bus runs with a home of its own and writes to a log: a service it starts for a
# window outlives the command at times, and so neither writes into the real home nor holds the
# caller's output open (CTest waits for that until its timeout).
unset DBUS_SESSION_BUS_ADDRESS
if command -v dbus-daemon >/dev/null; then
  mkdir -p "$work/bus-home"
  env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/bus-home" \
    dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >"$work/bus.log" 2>&1 &
  bus_pid=$!
  trap 'stop_job "$bus_pid"; stop_job "$xvfb_pid"; wait "$bus_pid" "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  await_output "The session bus" "$bus_pid" "$work/bus" "$work/bus.log"
  DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
  export DBUS_SESSION_BUS_ADDRESS
fi
# The toolkit's accessibility bridge would start a bus of its own for every program (a second
# daemon and a registry per window test, living on after it) and can hold a program's start while
# that comes up; nothing here reads the screen through it.
export NO_AT_BRIDGE=1
status=0
"$@" || status=$?
# A window test that failed because its display went away says so, with the server's own words.
if ((status != 0)) && ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "the virtual display $DISPLAY ended during the test; its log:"
  cat "$work/xvfb.log"
fi
exit "$status"
