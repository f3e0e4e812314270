#!/usr/bin/env bash
# Harrowg9 on a display leaves cleanly on SIGTERM with the new task wizard open over its main
# window: the wizard is cancelled before the window goes (destroyed under its own loop it used the
# window and its views after they had gone).
set -euo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/window_waits.sh"

"$program" &
pid=$!
window="$(visible_window 'Harrowgleam - .*')" || { echo "main window not shown"; exit 1; }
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
pid=0
