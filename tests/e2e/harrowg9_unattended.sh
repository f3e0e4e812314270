#!/usr/bin/env bash
# Without a display, "Harrowg9 /B <script>" starts headless, logs its start, hands the script to
# the task runner and ends by its exit timer.
set -euo pipefail
program="$1"
export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
export HOME="$HARROWGLEAM_ROOT/home" XDG_DATA_HOME="$HARROWGLEAM_ROOT/home/.local/share"
mkdir -p "$HOME"
trap 'rm -rf "$HARROWGLEAM_ROOT"' EXIT
unset DISPLAY WAYLAND_DISPLAY
"$(dirname "$program")/hg-install" >/dev/null

scripts="$(find "$HARROWGLEAM_ROOT" -type d -name Scripts | head -n 1)"
logs="$(find "$HARROWGLEAM_ROOT" -type d -name Logs | head -n 1)"
echo task >"$scripts/Daily.hgs"
timeout 60 "$program" /B "$scripts/Daily.hgs"
log="$(cat "$logs/Harrowg9.log")"
echo "$log"
grep -q 'User Harrowgleam - Starts' <<<"$log"
grep -q 'task runner (runs are not available yet): C:.*Daily.hgs' <<<"$log"
grep -q 'User Harrowgleam - Harrowgloam Exit' <<<"$log"
