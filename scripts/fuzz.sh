#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time
# (HG_FUZZ_SECONDS, default 20). Fails when any target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(realpath -m "${HG_FUZZ_BUILD_DIR:-build-fuzz}")"
seconds="${HG_FUZZ_SECONDS:-20}"
[[ -n "$(ls fuzz/*.cmake 2>/dev/null)" ]] || exit 0
# Undefined behaviour stops the target (the sanitizer would otherwise report it and go on).
# Configured on every run, so that a build folder made with other flags takes these.
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHG_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_C_FLAGS="$sanitizers" >/dev/null
cmake --build "$build_dir" --target fuzz_all
export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
trap 'rm -rf "$HARROWGLEAM_ROOT"' EXIT
for target in "$build_dir"/bin/*_fuzz; do
  name="$(basename "$target")"
  work="$HARROWGLEAM_ROOT/$name"
  mkdir -p "$work/corpus"
  [[ -d "fuzz/corpus/$name" ]] && cp -r "fuzz/corpus/$name/." "$work/corpus/"
  echo "fuzzing $name for ${seconds}s"
  (cd "$work" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 corpus >"$work/log" 2>&1) || {
    tail -n 60 "$work/log"; echo "fuzz target $name failed"; exit 1; }
done
