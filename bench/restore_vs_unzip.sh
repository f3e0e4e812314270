#!/usr/bin/env bash
# A whole restore (hg_restore_request: progress thread, restore thread, the single-call ZIP
# worker) against Info-ZIP "unzip -o" of the same archive, on three shapes:
#   - 20,000 small text files of 240 bytes in folders of 1,000, backed up by our engine;
#   - 1,000,000 empty members in folders of 10,000 (an archive made by Python's zipfile), where
#     only the cost per member counts;
#   - about 1 GB of mixed files backed up by our engine: large text and random files, middling
#     ones, and 12,000 small ones in a few folders; here "7z x" runs as well.
# Medians of interleaved runs, each after the page cache was written back and the archive read
# into it: HG_BENCH_RUNS (5) of the small files, HG_BENCH_EMPTY_RUNS (3) of the empty members,
# HG_BENCH_MIXED_RUNS (3) of the mixed files. Last line: "ratio_vs_unzip X
# empty_members_vs_unzip Y mixed_vs_unzip Z mixed_vs_7z W load_start L load_end L", each ratio our
# median seconds / the peer's. A shape given 0 runs is neither made nor timed, and its ratios
# print as "-".
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-5}"
empty_runs="${HG_BENCH_EMPTY_RUNS:-3}"
empty_members="${HG_BENCH_EMPTY_MEMBERS:-1000000}"
mixed_runs="${HG_BENCH_MIXED_RUNS:-3}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
restore="$PWD/$build_dir/bin/hg_restore_request"
hgzip="$PWD/$build_dir/bin/hgzip"
for tool in unzip 7z python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
source bench/timing.sh

small="$work/small"
python3 - "$small" <<'PY'
import os, random, sys
random.seed(1)
words = ['alpha', 'beta', 'gamma', 'delta', 'record', 'value', 'backup', 'restore', 'folder', 'member']
for f in range(20):
    folder = os.path.join(sys.argv[1], 'd%02d' % f)
    os.makedirs(folder)
    for i in range(1000):
        with open(os.path.join(folder, 'f%04d.txt' % i), 'w') as out:
            out.write(' '.join(random.choice(words) for _ in range(60))[:240])
PY
small_archive="$work/small.zip"
"$hgzip" a "$small_archive" 5 "$small" >/dev/null

empty_archive="$work/empty.zip"
(( empty_runs == 0 )) || python3 - "$empty_archive" "$empty_members" <<'PY'
import sys, zipfile
count = int(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as archive:
    for i in range(count):
        info = zipfile.ZipInfo('d%03d/f%06d' % (i // 10000, i), (2024, 1, 1, 0, 0, 0))
        info.external_attr = 0o644 << 16
        archive.writestr(info, b'')
PY

mixed="$work/mixed"
(( mixed_runs == 0 )) || /usr/bin/python3 - "$mixed" <<'PY'
import os, random, sys
random.seed(3)
root = sys.argv[1]
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 9)))
         for _ in range(4000)]
# Text that deflates to less than half: 4 MB of random words, each copy with a few lines changed.
text = '\n'.join(' '.join(random.choices(words, k=12)) for _ in range(50000)).encode()[:4 << 20]
def write_text(path, size):
    with open(path, 'wb') as out:
        while size > 0:
            piece = bytearray(text[:min(size, len(text))])
            for _ in range(64):
                at = random.randrange(len(piece))
                piece[at:at + 8] = random.randbytes(8).hex().encode()[:len(piece[at:at + 8])]
            out.write(piece)
            size -= len(piece)
def write_random(path, size):
    with open(path, 'wb') as out:
        out.write(random.randbytes(size))
for folder in ('large', 'middling', 'small/a', 'small/b', 'small/c'):
    os.makedirs(os.path.join(root, folder))
for i in range(5):
    write_text(os.path.join(root, 'large', 'log%d.txt' % i), (70 + 10 * i) << 20)
for i in range(3):
    write_random(os.path.join(root, 'large', 'media%d.bin' % i), (40 + 10 * i) << 20)
for i in range(60):
    size = random.randint(1 << 20, 6 << 20)
    (write_text if i % 2 else write_random)(os.path.join(root, 'middling', 'm%02d' % i), size)
for i in range(12000):
    size = random.randint(200, 24 << 10)
    path = os.path.join(root, 'small', 'abc'[i % 3], 's%05d' % i)
    (write_random if i % 4 == 0 else write_text)(path, size)
PY
mixed_archive="$work/mixed.zip"
(( mixed_runs == 0 )) || "$hgzip" a "$mixed_archive" 5 "$mixed" >/dev/null

# One peer's restore of ARCHIVE into FOLDER.
peer_restore() {
  local peer="$1" archive="$2" folder="$3"
  case "$peer" in
    unzip) unzip -qq -o "$archive" -d "$folder" ;;
    7z) 7z x -y -bd "-o$folder" "$archive" ;;
  esac
}

# Times ours and each peer, interleaved, on one archive; prints "<ours/peer>" for each peer on
# one line after a line of medians. CHECK compares the restored folders.
compare() {
  local name="$1" archive="$2" count="$3" check="$4"
  shift 4
  local peers=("$@") ours=() peer
  if (( count == 0 )); then
    printf -- '- %.0s' "${peers[@]}"
    echo
    return
  fi
  declare -A theirs=()
  echo "$name: archive $(du -h "$archive" | cut -f1)" >&2
  for _ in $(seq 1 "$count"); do
    rm -rf "$work/out_ours"
    settle "$archive"
    ours+=("$(time_of "$restore" "$archive" "$work/out_ours")")
    for peer in "${peers[@]}"; do
      rm -rf "$work/out_$peer"
      settle "$archive"
      theirs[$peer]+="$(time_of peer_restore "$peer" "$archive" "$work/out_$peer") "
    done
  done
  for peer in "${peers[@]}"; do
    "$check" "$work/out_$peer" || { echo "our restore of $name differs from $peer's" >&2; exit 1; }
  done
  local our_median ratios=() peer_median
  our_median=$(printf '%s\n' "${ours[@]}" | median)
  for peer in "${peers[@]}"; do
    peer_median=$(printf '%s\n' ${theirs[$peer]} | median)
    echo "$name: restore median ${our_median}s, $peer median ${peer_median}s over $count runs" >&2
    ratios+=("$(awk -v a="$our_median" -v b="$peer_median" 'BEGIN { printf "%.3f", a / b }')")
  done
  echo "${ratios[*]}"
}

# Each takes the peer's restored folder; ours is checked with every peer's.
same_small_tree() { diff -r "$small" "$work/out_ours/${small#/}" >/dev/null && diff -r "$small" "$1/${small#/}" >/dev/null; }
same_empty_tree() {
  [[ "$(find "$work/out_ours" -type f -empty | wc -l)" == "$empty_members" ]] &&
    [[ "$(find "$1" -type f -empty | wc -l)" == "$empty_members" ]]
}
same_mixed_tree() { diff -r "$mixed" "$work/out_ours/${mixed#/}" >/dev/null && diff -r "$mixed" "$1/${mixed#/}" >/dev/null; }

settle
load_start=$(load_now)
small_ratio=$(compare "20,000 small files" "$small_archive" "$runs" same_small_tree unzip)
empty_ratio=$(compare "$empty_members empty members" "$empty_archive" "$empty_runs" same_empty_tree unzip)
mixed_ratios=$(compare "1 GB mixed files" "$mixed_archive" "$mixed_runs" same_mixed_tree unzip 7z)
read -r mixed_unzip mixed_7z <<<"$mixed_ratios"
echo "ratio_vs_unzip $small_ratio empty_members_vs_unzip $empty_ratio mixed_vs_unzip $mixed_unzip mixed_vs_7z $mixed_7z" \
  "load_start $load_start load_end $(load_now)"
