#!/usr/bin/env bash
# A backup's scan against find on the same tree: 100,000 files in about 2,000 folders, include
# "*.txt *.dat", exclude "*.tmp", page cache warm for both, median of 5 runs each.
# Last line: "scan_speed_vs_find <find seconds / ours>"; goal >= 0.8.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_scan_tree >/dev/null
ours="$(pwd)/${HG_BUILD_DIR:-build}/bin/hg_scan_tree"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The scan reads the program's settings: a state root of its own keeps the user's out of it.
export HARROWGLEAM_ROOT="$work/root" HOME="$work/root/home" XDG_CONFIG_HOME="$work/root/home/.config" \
  XDG_DATA_HOME="$work/root/home/.local/share" XDG_CACHE_HOME="$work/root/home/.cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

tree="$work/tree"
python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
kinds = ["txt", "dat", "tmp", "doc"]
for top in range(40):
    for sub in range(50):
        folder = os.path.join(root, f"dir{top:02d}", f"sub{sub:02d}")
        os.makedirs(folder)
        for n in range(50):
            with open(os.path.join(folder, f"file{n:02d}.{kinds[n % 4]}"), "wb") as f:
                f.write(b"x" * (n * 37 % 500))
PY

source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}

"$ours" "$tree" "*.txt *.dat" "*.tmp"
find "$tree" -type f -printf '%s %T@ %p\n' >/dev/null
theirs_s=$(median_seconds find "$tree" -type f -printf '%s %T@ %p\n')
ours_s=$(median_seconds "$ours" "$tree" "*.txt *.dat" "*.tmp")
echo "find ${theirs_s}s, ours ${ours_s}s"
awk -v a="$theirs_s" -v b="$ours_s" 'BEGIN { printf "scan_speed_vs_find %.3f\n", a / b }'
