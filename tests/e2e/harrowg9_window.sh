#!/usr/bin/env bash
# Harrowg9 started on a display shows its main window and leaves cleanly on SIGTERM.
set -euo pipefail
program="$1"
export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
export HOME="$HARROWGLEAM_ROOT/home"
mkdir -p "$HOME"
trap 'rm -rf "$HARROWGLEAM_ROOT"' EXIT

"$program" &
pid=$!
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Harrowgleam 9"'; then break; fi
  sleep 0.1
done
xwininfo -root -tree | grep -q '"Harrowgleam 9"' || { echo "main window did not appear"; kill "$pid"; exit 1; }
kill -TERM "$pid"
wait "$pid"
