#!/usr/bin/env bash
# A second start of Harrowg9 with "/Quit" closes the one running on the display, which ends with
# status 0.
set -euo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
source "$(dirname "$0")/window_waits.sh"

"$program" &
pid=$!
visible_window 'Harrowgleam - .*' >/dev/null || { echo "main window did not appear"; exit 1; }
"$program" /Quit
wait "$pid" || { echo "the run with /Quit ended with status $?"; exit 1; }
pid=0
