#!/usr/bin/env bash
# Harrowg9 started on a display shows its main window and leaves cleanly, with status 0, on SIGTERM
# or, given "quit" after the program, when a second start with "/Quit" closes it. SIGTERM with the
# new task wizard open is harrowg9_window_wizard_end.sh: the three starts in one test outlasted
# its minute on a busy machine.
set -euo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/window_waits.sh"

"$program" &
pid=$!
# The main window shown with its title, which it takes once the program has started: a SIGTERM
# sent as the first window of all came could find a slow (sanitized) program still starting, and
# its start and end together outlast the grace before a forced exit.
visible_window 'Harrowgleam - .*' >/dev/null || { echo "main window did not appear"; exit 1; }
if [[ "${2:-}" == quit ]]; then
  "$program" /Quit
else
  if [[ -n "${HG_SCREENSHOT_DIR:-}" ]] && command -v import >/dev/null; then
    import -window root "$HG_SCREENSHOT_DIR/harrowg9_main_window.png" || true
  fi
  kill -TERM "$pid"
fi
wait "$pid" || { echo "the program told to end ended with status $?"; exit 1; }
pid=0
