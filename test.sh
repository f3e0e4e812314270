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
source_dir="$PWD"
cd "${HG_BUILD_DIR:-build}"
# One test more than there are cores: about a fifth of the cores' time went idle at one test a
# core (tests waiting on windows, the disk and timers), which the extra one fills. The failed tests
# run once more, one at a time: a failure that repeats fails the stage; one that passed alone is
# named as flaky, to be mended (window tests still miss a wait now and then on a busy machine).
# The test programs' window tests take their display from a pool, one for each test running at a
# time, started once: starting one for each test took about a second of CPU time. The reruns start
# their own, as a plain ctest run does.
run_tests() {
  local jobs=$(($(nproc) + 1)) pool="$PWD/Testing/display-pool"
  "$source_dir/tests/support/with-display-pool.sh" "$pool" "$jobs" \
    ctest --output-on-failure --parallel "$jobs" --resource-spec-file "$pool/displays.json" "$@" && return 0
  local failed=Testing/Temporary/LastTestsFailed.log first again="" name
  first="$(cut -d: -f2- "$failed")"
  echo "rerunning the failed tests once, one at a time"
  # CTest leaves the list of failures as it was when every rerun test passes.
  ctest --output-on-failure --rerun-failed || again="$(cut -d: -f2- "$failed")"
  while read -r name; do
    [[ -n "$name" ]] || continue
    if grep -qxF -- "$name" <<<"$again"; then
      echo "FAILED again: $name"
    else
      echo "FAILED, then passed alone (flaky): $name"
    fi
  done <<<"$first"
  [[ -z "$again" ]]
}
stage tests run_tests "$@"
echo "stages took $SECONDS s in all"
