#!/usr/bin/env bash
# Sets up, builds and runs every test: the fuzz targets for a bounded time, then the test suite
# (GUI tests start their own virtual display).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
scripts/fuzz.sh
cd "${HG_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
