#!/usr/bin/env bash
# Builds the tree with sanitizers into a folder of its own and runs tests there; not part of
# ./test.sh (a sanitized build and run take several times the plain ones).
#
#   scripts/sanitize.sh address [CTEST ARGS...]  AddressSanitizer with UndefinedBehaviorSanitizer
#                                                 in build-asan/, the whole suite
#   scripts/sanitize.sh thread [CTEST ARGS...]   ThreadSanitizer in build-tsan/, the tests of the
#                                                 run engine, the runner, the scheduler, the
#                                                 message threads and kernel objects, the ZIP
#                                                 engine's threaded packing and extraction, and
#                                                 the folder listings read ahead of a walk
#
# Undefined behaviour stops the program as a memory error or a data race does. Reports go to
# <build folder>/sanitizer-reports/ instead of standard error, which the end-to-end scripts keep to
# themselves or compare; the script prints them and fails when a test failed or any report was
# written. Leaks are looked for in every program; scripts/sanitize/lsan.supp names the other
# libraries' allocations that are kept on purpose, scripts/sanitize/tsan.supp the races whose
# synchronization ThreadSanitizer cannot see. HG_SANITIZE_JOBS (default 4) bounds the
# build's and the tests' parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
sanitizer="${1:-}"
shift || true
case "$sanitizer" in
  address) build_dir="$(realpath -m build-asan)" ;;
  thread) build_dir="$(realpath -m build-tsan)" ;;
  *) echo "usage: scripts/sanitize.sh address|thread [CTEST ARGS...]" >&2; exit 2 ;;
esac
jobs="${HG_SANITIZE_JOBS:-4}"
suppressions="$PWD/scripts/sanitize"
reports="$build_dir/sanitizer-reports"

# These reach every program a test starts, and the test programs the build runs to list their
# cases. A report's file is named after its program and process id. (A flag the sanitizer does
# not know would be named on every program's standard error, which the tests read.)
to_reports="log_path=$reports/report:log_exe_name=1"
export UBSAN_OPTIONS="$to_reports:print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="$to_reports:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="$to_reports:halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0"

# Sanitized code is compiled at -O1: it builds faster than at -O2 and its reports' stacks keep
# more of the calls.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHG_SANITIZE="$sanitizer" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null
rm -rf "$reports"
# Tests run programs as other users too.
mkdir -m 1777 -p "$reports"

# show_reports: prints every report, also when the build failed (a test program reports as the
# build lists its cases); a report fails the run.
show_reports() {
  local status=$?
  if [[ -n "$(ls -A "$reports")" ]]; then
    for report in "$reports"/*; do
      echo "=== $report"
      cat "$report"
    done
    echo "sanitizer reports: $(ls "$reports" | wc -l), in $reports"
    status=1
  fi
  exit "$status"
}
trap show_reports EXIT

if [[ $sanitizer == address ]]; then
  cmake --build "$build_dir" --parallel "$jobs"
  cd "$build_dir"
  ctest --output-on-failure --parallel "$jobs" "$@"
else
  programs=(engine_tests runner_tests hgmsche_core_tests platform_kernel_tests)
  # Of the ZIP engine's tests, the suites that pack, read or write on several threads; the others
  # work on one thread, and some of them take minutes under the sanitizer.
  zip_suites="ItemListBackup|ParallelPacking|ChunkPacking|MemoryStreams|ZipExtractOutcome"
  # Of the platform's tests, the read-ahead's, which runs a pool of its own.
  base_suites="FindReadAhead"
  cmake --build "$build_dir" --parallel "$jobs" --target "${programs[@]}" zipengine_tests platform_base_tests
  cd "$build_dir"
  ctest --output-on-failure --parallel "$jobs" \
    --tests-regex "^(($(IFS='|'; echo "${programs[*]}"))\\.|zipengine_tests\\.($zip_suites)\\.|platform_base_tests\\.($base_suites)\\.)" "$@"
fi
