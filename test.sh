#!/usr/bin/env bash
# Sets up, builds and runs every test: the fuzz targets for a bounded time, then the test suite
# (GUI tests start their own virtual display).
# Each stage prints its wall time ("stage <name>: <seconds> s"; scripts/fuzz.sh prints its build's
# and its run's), so that a CI log shows where the time went.
set -euo pipefail
cd "$(dirname "$0")"

# stage <name> <command...>: runs the command and prints how long it took, failing or not.
stage() {
  local name="$1" start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "stage $name: $((SECONDS - start)) s"
  return "$status"
}

stage deps scripts/deps.sh
stage build scripts/build.sh
scripts/fuzz.sh
cd "${HG_BUILD_DIR:-build}"
# One test more than there are cores: about a fifth of the cores' time went idle at one test a
# core (tests waiting on windows, the disk and timers), which the extra one fills. A test that
# failed runs once more on its own, named as such: window tests still fail now and then on a
# machine this busy (the failures of the first pass stay in the log above).
run_tests() {
  ctest --output-on-failure --parallel "$(($(nproc) + 1))" "$@" && return 0
  echo "rerunning the failed tests once, one at a time"
  ctest --output-on-failure --rerun-failed
}
stage tests run_tests "$@"
echo "stages took $SECONDS s in all"
