#!/usr/bin/env bash
# Extract-all time of the foreign readers as archives grow: tar, ARJ, LHA, cabinet (MSZIP),
# uuencoded and mail archives of 1,000 and 5,000 small members made by their own tools
# (uuencode; python3's email package for one message with every member attached), each
# extracted member by member in order (hg_foreign_extract). Linear extraction takes five times as long for five
# times the members.
# Last line: "scaling_5k_vs_1k <the worst format's time ratio>".
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-3}"
[[ -f "$build_dir/build.ninja" ]] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target hg_foreign_extract >/dev/null
extract="$PWD/$build_dir/bin/hg_foreign_extract"
for tool in tar arj lha gcab uuencode python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done

# The members' folder is written on a memory file system where there is one, so the timing is of
# the readers rather than of the disk's syncs.
scratch="${HG_BENCH_TMP:-$([[ -d /dev/shm ]] && echo /dev/shm || echo /tmp)}"
work="$(mktemp -d "$scratch/hg-foreign-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
mkdir -p "$HARROWGLEAM_ROOT"
source bench/timing.sh

make_archives() {
  local count=$1 src="$work/src$1"
  mkdir -p "$src"
  for i in $(seq 1 "$count"); do printf 'member %d of %d\n%0200d\n' "$i" "$count" "$i" > "$src/m$i.txt"; done
  (cd "$src" && ls > ../list$count && tar -cf "$work/a$count.tar" -T ../list$count \
    && xargs arj a -m1 "$work/a$count.arj" < ../list$count > /dev/null \
    && xargs lha aq "$work/a$count.lzh" < ../list$count \
    && gcab -cz "$work/a$count.cab" $(< ../list$count) \
    && while read -r name; do uuencode "$name" "$name"; done < ../list$count > "$work/a$count.uue" \
    && python3 - "$work/a$count.mme" $(< ../list$count) <<'PY'
import sys
from email.message import EmailMessage
message = EmailMessage()
message["Subject"] = "members"
message.set_content("every member attached")
for name in sys.argv[2:]:
    with open(name, "rb") as member:
        message.add_attachment(member.read(), maintype="application", subtype="octet-stream", filename=name)
with open(sys.argv[1], "wb") as out:
    out.write(bytes(message))
PY
  )
}

seconds_for() {
  local archive=$1 n
  for n in $(seq 1 "$runs"); do
    rm -rf "$work/out"
    time_of "$extract" "$archive" "$work/out"
  done | median
}

make_archives 1000
make_archives 5000
worst=0
for format in ${HG_BENCH_FORMATS:-tar arj lzh cab uue mme}; do
  small=$(seconds_for "$work/a1000.$format")
  large=$(seconds_for "$work/a5000.$format")
  ratio=$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%.2f", b / a }')
  echo "$format: 1000 members ${small}s, 5000 members ${large}s, ratio $ratio"
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a ? b : a) }')
done
echo "scaling_5k_vs_1k $worst"
