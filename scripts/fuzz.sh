#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (or $HG_FUZZ_BUILD_DIR) and runs them,
# one per core at a time, each from a copy of its corpus folder fuzz/corpus/<target> if any.
# Fails when any target finds a crash.
#
#   scripts/fuzz.sh          every target shares one bounded time, HG_FUZZ_TOTAL_SECONDS of wall
#                            time (default 180; what ./test.sh runs): each replays its corpus and
#                            fuzzes briefly, and a few, a different few for each commit, fuzz for
#                            the rest of it
#   scripts/fuzz.sh --long   every target fuzzes for HG_FUZZ_SECONDS (default 600)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
build_dir="$(realpath -m "${HG_FUZZ_BUILD_DIR:-build-fuzz}")"
long=0
case "${1:-}" in
  --long) long=1 ;;
  "") ;;
  *) echo "usage: scripts/fuzz.sh [--long]" >&2; exit 2 ;;
esac
[[ -n "$(ls fuzz/*.cmake 2>/dev/null)" ]] || exit 0
build_start=$SECONDS
# Undefined behaviour stops the target (the sanitizer would otherwise report it and go on).
# Configured on every run, so that a build folder made with other flags takes these.
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHG_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_C_FLAGS="$sanitizers" >/dev/null
cmake --build "$build_dir" --target fuzz_all
echo "stage fuzz build: $((SECONDS - build_start)) s"
fuzz_start=$SECONDS

targets=()
for target in "$build_dir"/bin/*_fuzz; do targets+=("$(basename "$target")"); done
count=${#targets[@]}
cores="$(nproc)"
declare -A seconds=()
if ((long)); then
  for name in "${targets[@]}"; do seconds[$name]="${HG_FUZZ_SECONDS:-600}"; done
else
  # Every target gets a short run; one in eight, chosen by the commit, shares what is left of the
  # cores' time, so every target has its long run every eight commits or so.
  total="${HG_FUZZ_TOTAL_SECONDS:-180}"
  short=2
  chosen=$(((count + 7) / 8))
  spare=$((total * cores - count * short))
  longer=$((spare > 0 ? spare / chosen : short))
  ((longer > short)) || longer=$short
  commit="$(git rev-parse --short=8 HEAD 2>/dev/null || date +%j)"
  first=$((16#${commit:0:6} % count))
  for i in "${!targets[@]}"; do seconds[${targets[$i]}]=$short; done
  for ((i = 0; i < chosen; i++)); do seconds[${targets[$(((first + i) % count))]}]=$longer; done
fi
# The long runs start first, so the short ones fill the cores around them.
mapfile -t order < <(for name in "${targets[@]}"; do echo "${seconds[$name]} $name"; done | sort -k1,1nr -k2 | cut -d' ' -f2)

export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
trap 'rm -rf "$HARROWGLEAM_ROOT"' EXIT

fuzz_one() {
  local name="$1" work="$HARROWGLEAM_ROOT/$1"
  mkdir -p "$work/corpus"
  [[ -d "fuzz/corpus/$name" ]] && cp -r "fuzz/corpus/$name/." "$work/corpus/"
  (cd "$work" && "$build_dir/bin/$name" -max_total_time="${seconds[$name]}" -rss_limit_mb=2048 \
    -print_final_stats=0 corpus >"$work/log" 2>&1)
}

declare -A running=()
failed=()
# finish_one: waits for one run to end and notes it when it failed.
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  if ((status != 0)); then
    local name="${running[$pid]}"
    tail -n 60 "$HARROWGLEAM_ROOT/$name/log"
    echo "fuzz target $name failed"
    failed+=("$name")
  fi
  unset "running[$pid]"
}
for name in "${order[@]}"; do
  while ((${#running[@]} >= cores)); do finish_one; done
  echo "fuzzing $name for ${seconds[$name]}s"
  fuzz_one "$name" &
  running[$!]="$name"
done
while ((${#running[@]} > 0)); do finish_one; done
echo "stage fuzz: $((SECONDS - fuzz_start)) s"
((${#failed[@]} == 0)) || { echo "fuzz targets failed: ${failed[*]}"; exit 1; }
echo "fuzzed $count targets"
