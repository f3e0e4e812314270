#!/usr/bin/env bash
# Sets up, builds, installs and runs the backup application: in a window when a display is
# present; without one and without arguments, a demo backup (scripts/demo.sh); with a command
# text, headless (e.g. ./run.sh /B ~/task.hgs).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh programs
program="$(scripts/install.sh)"
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec scripts/demo.sh "$program"
fi
exec "$program" "$@"
