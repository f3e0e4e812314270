#!/usr/bin/env bash
# Harrowg9 started on a display shows its main window and leaves cleanly on SIGTERM, also with
# the new task wizard open over it; a second start with "/Quit" closes a running one. Installed
# first, as run.sh does.
set -euo pipefail
program="$1"
export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
export HOME="$HARROWGLEAM_ROOT/home"
mkdir -p "$HOME"
source "$(dirname "$0")/root_processes.sh"
source "$(dirname "$0")/window_waits.sh"
trap 'stop_root_processes; rm -rf "$HARROWGLEAM_ROOT"' EXIT
"$(dirname "$program")/hg-install" >/dev/null

# The main window shown with its title, which it takes once the program has started: a SIGTERM
# sent as the first window of all came could find a slow (sanitized) program still starting, and
# its start and end together outlast the grace before a forced exit.
wait_for_window() { visible_window 'Harrowgleam - .*' >/dev/null; }

"$program" &
pid=$!
wait_for_window || { echo "main window did not appear"; kill "$pid"; exit 1; }
if [[ -n "${HG_SCREENSHOT_DIR:-}" ]] && command -v import >/dev/null; then
  import -window root "$HG_SCREENSHOT_DIR/harrowg9_main_window.png" || true
fi
kill -TERM "$pid"
wait "$pid" || { echo "SIGTERM ended with status $?"; exit 1; }

# The wizard is cancelled before the window goes: destroyed under its own loop it used the
# window and its views after they had gone.
"$program" &
pid=$!
window="$(visible_window 'Harrowgleam - .*')" || { echo "main window not shown"; kill "$pid"; exit 1; }
# On a busy machine the key may come before the window takes the keyboard: it is pressed again.
wizard_shown() { xdotool search --onlyvisible --name 'Harrowgleam Backup Wizard' >/dev/null 2>&1; }
for _ in 1 2 3; do
  timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null || timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key ctrl+n
  for _ in $(seq 1 50); do
    wizard_shown && break
    sleep 0.1
  done
  wizard_shown && break
done
wizard_shown || { echo "Ctrl+N opened no wizard"; exit 1; }
kill -TERM "$pid"
wait "$pid" || { echo "SIGTERM with the wizard open ended with status $?"; exit 1; }

"$program" &
pid=$!
wait_for_window || { echo "main window did not appear"; kill "$pid"; exit 1; }
"$program" /Quit
wait "$pid" || { echo "the run with /Quit ended with status $?"; exit 1; }
