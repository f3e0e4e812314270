#!/usr/bin/env bash
# Runs a command on a private virtual display and a private session bus. Xvfb picks a free display number itself
# (-displayfd), so any number of GUI tests may start at the same time.
set -euo pipefail
work="$(mktemp -d)"
# Without GLX: nothing here draws with OpenGL (the web page and movie controls fall back to their
# plain drawing), and loading the software renderer took most of the display's start (3 s -> 1 s).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -extension GLX 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 200); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "Xvfb gave no display"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
# No toolkit animations: a screenshot taken after the first paint shows the controls' final
# state (a radio button checked before its page showed would otherwise still be fading in).
mkdir -p "$work/xdg/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=0\n' >"$work/xdg/gtk-3.0/settings.ini"
export XDG_CONFIG_DIRS="$work/xdg${XDG_CONFIG_DIRS:+:$XDG_CONFIG_DIRS}"
# Whatever the windows say on the session bus (tray items, accessibility) stays on a bus of their
# own, never the user's.
unset DBUS_SESSION_BUS_ADDRESS
if command -v dbus-run-session >/dev/null; then
  dbus-run-session -- "$@"
else
  "$@"
fi
