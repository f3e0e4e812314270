#!/usr/bin/env bash
# Sets up, builds, installs and runs the backup application (in a window when a display is
# present; headless with a command text otherwise, e.g. ./run.sh /B ~/task.hgs).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
program="$(scripts/install.sh)"
exec "$program" "$@"
