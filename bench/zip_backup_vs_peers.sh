#!/usr/bin/env bash
# Backup speed and size of our ZIP engine (hgzip a, level 6) against Info-ZIP zip -r -6 and
# 7z a -tzip -mx=5 on one mixed corpus of about 1 GB: text, program binaries, already-compressed
# files and random data. Medians of HG_BENCH_RUNS runs (3). The machine's limit is the time
# libdeflate-gzip -6 takes on one core over the corpus joined into one file, divided by the
# number of cores. The sides alternate within each run, each after the page cache was written
# back. Last four lines:
#   time_vs_zip6 <ours/zip>   size_vs_zip6 <ours/zip>   time_vs_7z <ours/7z>
#   throughput_vs_limit <limit/ours> load_start <L> load_end <L>
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-3}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
cmake --build "$build_dir" -j3 --target hgzip >/dev/null
hgzip="$PWD/$build_dir/bin/hgzip"
for tool in zip unzip 7z libdeflate-gzip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
mkdir -p "$corpus/text" "$corpus/bin" "$corpus/packed" "$corpus/random" "$corpus/docs"

# Copies the files named on stdin into a folder, flattened, until `limit` MB are there.
copy_until() {
  local folder="$1" limit=$(( $2 * 1024 * 1024 )) total=0 f size
  while read -r f; do
    size=$(stat -c %s "$f" 2>/dev/null) || continue
    cp "$f" "$folder/${f//\//_}" 2>/dev/null || continue
    total=$((total + size))
    [ "$total" -lt "$limit" ] || break
  done
  cat >/dev/null  # drain the rest, so the writer of the list ends normally
}
# Text: the system's headers as they are (many small files), plus larger files made by joining
# shared text files.
find /usr/include -type f 2>/dev/null | sort | copy_until "$corpus/text" 150
find /usr/share /usr/include -type f \( -name '*.h' -o -name '*.txt' -o -name '*.pm' -o -name '*.py' \
  -o -name '*.xml' -o -name '*.html' -o -name '*.css' -o -name '*.js' \) -size +2k 2>/dev/null | sort > "$work/texts"
xargs -d '\n' cat < "$work/texts" 2>/dev/null | split -b 12M - "$corpus/docs/joined_" || true
find "$corpus/docs" -type f | sort | sed -n '26,$p' | xargs -r rm -f  # about 300 MB of it
# Binaries: programs and libraries up to 30 MB each.
find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 2 -type f -size +8k -size -30M 2>/dev/null | sort |
  copy_until "$corpus/bin" 300
# Already compressed: gzip of some joined text, the system's own .gz files; random data.
for f in "$corpus"/docs/joined_a[a-d]; do [ -f "$f" ] && gzip -1 -c "$f" > "$corpus/packed/$(basename "$f").gz"; done
find /usr/share -type f -name '*.gz' 2>/dev/null | sort | copy_until "$corpus/packed" 60
for i in $(seq 1 8); do head -c $((16 * 1024 * 1024)) /dev/urandom > "$corpus/random/r$i.bin"; done
echo "corpus: $(du -sh "$corpus" | cut -f1) in $(find "$corpus" -type f | wc -l) files"

source bench/timing.sh

find "$corpus" -type f | sort | xargs -d '\n' cat > "$work/joined"
settle
load_start=$(load_now)
ours=(); zips=(); sevens=(); limits=()
for _ in $(seq 1 "$runs"); do
  rm -f "$work/ours.zip" "$work/zip6.zip" "$work/7z.zip"
  settle "$corpus"
  ours+=("$(cd "$work" && time_of "$hgzip" a "$work/ours.zip" 6 corpus)")
  settle "$corpus"
  zips+=("$(cd "$work" && time_of zip -q -r -6 "$work/zip6.zip" corpus)")
  settle "$corpus"
  sevens+=("$(cd "$work" && time_of 7z a -tzip -mx=5 "$work/7z.zip" corpus)")
  settle "$work/joined"
  limits+=("$(time_of libdeflate-gzip -6 -c "$work/joined")")
done
rm -f "$work/joined"
unzip -tqq "$work/ours.zip" >/dev/null || { echo "unzip -t rejects our archive"; exit 1; }
our_median=$(printf '%s\n' "${ours[@]}" | median)
zip_median=$(printf '%s\n' "${zips[@]}" | median)
seven_median=$(printf '%s\n' "${sevens[@]}" | median)
limit_median=$(printf '%s\n' "${limits[@]}" | median)
our_size=$(stat -c %s "$work/ours.zip")
zip_size=$(stat -c %s "$work/zip6.zip")
seven_size=$(stat -c %s "$work/7z.zip")
echo "hgzip ${our_median}s ${our_size} bytes; zip -6 ${zip_median}s ${zip_size} bytes; 7z -mx=5 ${seven_median}s ${seven_size} bytes; $runs runs on $(nproc) cores"
awk -v a="$our_median" -v b="$zip_median" 'BEGIN { printf "time_vs_zip6 %.3f\n", a / b }'
awk -v a="$our_size" -v b="$zip_size" 'BEGIN { printf "size_vs_zip6 %.3f\n", a / b }'
awk -v a="$our_median" -v b="$seven_median" 'BEGIN { printf "time_vs_7z %.3f\n", a / b }'
awk -v l="$limit_median" -v n="$(nproc)" -v a="$our_median" -v l0="$load_start" -v l1="$(load_now)" \
  'BEGIN { printf "throughput_vs_limit %.3f load_start %s load_end %s\n", l / n / a, l0, l1 }'
