#!/usr/bin/env bash
# Sets up, builds and runs the backup application (in a window when a display is present).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec "${HG_BUILD_DIR:-build}/bin/Harrowg9" "$@"
