#!/usr/bin/env bash
# Configures (once) and builds into build/ (or $HG_BUILD_DIR): the whole tree, or only the targets
# named (./run.sh: "programs", what the install needs).
#   scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
source scripts/compiler-cache.sh
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" ${1:+--target "$@"}
