#!/usr/bin/env bash
# Our programs against the peers on a corpus of the machine's own files: /usr/include,
# /usr/share/doc and /usr/share/locale as they are (links kept as links), and HG_BENCH_LIBS (380)
# shared libraries (every second one of /usr/lib/x86_64-linux-gnu in name order); what is missing
# is skipped. Every side is timed from its start to its exit:
#   - a full backup: one backup task run as the scheduler runs it ("Harrowg9 /B", no display, a
#     private state root) against zip -r -y -6, 7z a -tzip -mx5 -mmt -snl, restic and borg (zlib 6);
#   - a restore of that backup (hg_restore_request: the program's restore run, headless) against
#     unzip -o and 7z x of the same archive, restic restore and borg extract of their snapshots;
#   - a listing of that archive (hg_list_archive: the listing dispatch) against unzip -l, five
#     each a round;
#   - after 2% of the files changed, the task again (type 1, keeping versions: only the changed
#     files) against restic's and borg's second snapshot.
# The machine's limit for a full backup is one core's libdeflate-gzip -6 over the corpus joined
# into one file, divided by the cores; throughput_vs_limit is that limit over our full backup.
# Every figure is the median of HG_BENCH_RUNS (3) rounds in which the sides take turns, each
# after the page cache was written back and its input read into it. Last line:
#   full_vs_zip X full_vs_7z X full_vs_restic X full_vs_borg X incr_vs_restic X restore_vs_unzip X
#   restore_vs_7z X restore_vs_restic X list_vs_unzip X throughput_vs_limit X load_start L load_end L
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-3}"
libraries="${HG_BENCH_LIBS:-380}"
listings=5
for tool in zip unzip 7z restic borg libdeflate-gzip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
cmake --build "$build_dir" --target hg_restore_request hg_list_archive >/dev/null
restore="$PWD/$build_dir/bin/hg_restore_request"
lister="$PWD/$build_dir/bin/hg_list_archive"
source bench/timing.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
install_privately
corpus="$work/corpus"

mkdir -p "$corpus/lib"
for folder in /usr/include /usr/share/doc /usr/share/locale; do
  [[ -d "$folder" ]] && cp -a "$folder" "$corpus/"
done
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' 2>/dev/null | sort | awk 'NR % 2 == 0' |
  head -n "$libraries" | xargs -r -d '\n' cp -t "$corpus/lib"
# Older than the first backups, so the second run of the task passes them over.
find "$corpus" -type f -exec touch -d '2 hours ago' {} +
files=$(find "$corpus" -type f | wc -l)
links=$(find "$corpus" -type l | wc -l)
echo "corpus: $(du -sh "$corpus" | cut -f1) in $files files and $links links on $(nproc) cores"
find "$corpus" -type f | sort | xargs -d '\n' cat >"$work/joined"

data="$HARROWGLEAM_ROOT/data"
our_backup() { env -u DISPLAY "$program" /B Bench.hgs 2>/dev/null; }
# Runs one of our programs; a failure is noted for ours_ok, since time_of drops the exit status.
ours() { "$@" || echo "$1 exited with $?" >>"$work/failures"; }
ours_ok() { [[ ! -s "$work/failures" ]] || { cat "$work/failures" >&2; exit 1; }; }
median_of() { printf '%s\n' "$@" | median; }
# fresh FOLDER INPUT...: FOLDER made empty for a restore to go into, then settle with its input.
fresh() { rm -rf "$1" && mkdir -p "$1" && settle "${@:2}"; }

export RESTIC_PASSWORD=bench BORG_PASSPHRASE=bench BORG_UNKNOWN_UNENCRYPTED_REPO_ACCESS_IS_OK=yes
settle
load_start=$(load_now)
fulls=() zips=() sevens=() restics=() borgs=() limits=()
restores=() unzips=() seven_restores=() restic_restores=() borg_restores=()
lists=() unzip_lists=() incrs=() restic_incrs=() borg_incrs=()
for round in $(seq 1 "$runs"); do
  new_backup_round

  settle "$corpus"
  fulls+=("$(time_of ours our_backup)")
  ours_ok
  archive="$(ls "$data"/MyBackup/Bench*.zip | head -n 1)"
  our_size=$(stat -c %s "$archive")
  peer_full_backups
  settle "$work/joined"
  limits+=("$(time_of libdeflate-gzip -6 -c "$work/joined")")

  fresh "$work/out_ours" "$archive"
  restores+=("$(time_of ours "$restore" "$archive" "$work/out_ours")")
  ours_ok
  if (( round == 1 )); then
    diff -r --no-dereference "$corpus" "$work/out_ours/${corpus#/}" >/dev/null ||
      { echo "our restore differs from the corpus" >&2; exit 1; }
  fi
  fresh "$work/out_unzip" "$archive"
  unzips+=("$(time_of unzip -qq -o "$archive" -d "$work/out_unzip")")
  fresh "$work/out_7z" "$archive"
  # 7z names every link whose text climbs above its folder, and leaves it out (the corpus has ~130).
  seven_restores+=("$(time_of 7z x -y -bd -snl "-o$work/out_7z" "$archive" 2>/dev/null)")
  fresh "$work/out_restic" "$work/restic"
  restic_restores+=("$(time_of restic -q -r "$work/restic" restore latest --target "$work/out_restic")")
  fresh "$work/out_borg" "$work/borg"
  borg_restores+=("$(cd "$work/out_borg" && time_of borg extract "$work/borg::full")")
  rm -rf "$work"/out_*

  settle "$archive"
  for _ in $(seq 1 "$listings"); do
    lists+=("$(time_of ours "$lister" "$archive")")
    unzip_lists+=("$(time_of unzip -l "$archive")")
  done
  ours_ok

  # 2% of the files change.
  find "$corpus" -type f | sort | awk 'NR % 50 == 0' | while read -r f; do printf 'changed\n' >>"$f"; done
  settle "$corpus"
  incrs+=("$(time_of ours our_backup)")
  ours_ok
  settle "$corpus"
  restic_incrs+=("$(cd "$work" && time_of restic -q -r "$work/restic" backup corpus)")
  settle "$corpus"
  borg_incrs+=("$(cd "$work" && time_of borg create --compression zlib,6 "$work/borg::incr" corpus)")
done
rm -rf "$work/restic" "$work/borg" "$work/joined"

full=$(median_of "${fulls[@]}") zip_time=$(median_of "${zips[@]}") seven=$(median_of "${sevens[@]}")
restic_full=$(median_of "${restics[@]}") borg_full=$(median_of "${borgs[@]}") limit=$(median_of "${limits[@]}")
ours_restore=$(median_of "${restores[@]}") unzip_restore=$(median_of "${unzips[@]}")
seven_restore=$(median_of "${seven_restores[@]}") restic_restore=$(median_of "${restic_restores[@]}")
borg_restore=$(median_of "${borg_restores[@]}")
ours_list=$(median_of "${lists[@]}") unzip_list=$(median_of "${unzip_lists[@]}")
incr=$(median_of "${incrs[@]}") restic_incr=$(median_of "${restic_incrs[@]}") borg_incr=$(median_of "${borg_incrs[@]}")

echo "full: ours ${full}s ${our_size} bytes; zip -6 ${zip_time}s ${zip_size} bytes; 7z ${seven}s; restic ${restic_full}s;" \
  "borg ${borg_full}s; libdeflate-gzip -6 on one core ${limit}s"
echo "incremental: ours ${incr}s; restic ${restic_incr}s; borg ${borg_incr}s"
echo "restore: ours ${ours_restore}s; unzip ${unzip_restore}s; 7z x ${seven_restore}s; restic ${restic_restore}s;" \
  "borg ${borg_restore}s"
echo "listing: ours ${ours_list}s; unzip -l ${unzip_list}s"
awk -v f="$full" -v z="$zip_time" -v s="$seven" -v r="$restic_full" -v b="$borg_full" -v i="$incr" -v ri="$restic_incr" \
  -v o="$ours_restore" -v u="$unzip_restore" -v sr="$seven_restore" -v rr="$restic_restore" -v l="$ours_list" \
  -v ul="$unzip_list" -v lim="$limit" -v n="$(nproc)" -v l0="$load_start" -v l1="$(load_now)" \
  'BEGIN { printf "full_vs_zip %.3f full_vs_7z %.3f full_vs_restic %.3f full_vs_borg %.3f incr_vs_restic %.3f restore_vs_unzip %.3f restore_vs_7z %.3f restore_vs_restic %.3f list_vs_unzip %.3f throughput_vs_limit %.3f load_start %s load_end %s\n",
           f / z, f / s, f / r, f / b, i / ri, o / u, o / sr, o / rr, l / ul, lim / n / f, l0, l1 }'
