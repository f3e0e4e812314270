# Timing helpers the benchmark scripts source.

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Seconds of one run of the command (its output dropped).
time_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# settle [PATH...]: writes the page cache back and waits until the kernel holds little left to
# write (under 16 MB dirty or being written, at most a minute): a timed run must not pay for
# writing back what the run or the corpus before it left behind. Then reads every file below each
# PATH (the run's input), so that each side finds it in memory: a machine that pages out memory
# left alone a while (a memory monitor's pageout) had the first side of each round read the
# corpus from disk, twice as long for our backup, and the sides after it read it from memory.
settle() {
  sync
  local _
  for _ in $(seq 1 600); do
    awk '/^(Dirty|Writeback):/ { kb += $2 } END { exit !(kb < 16384) }' /proc/meminfo && break
    sleep 0.1
  done
  (( $# == 0 )) || find "$@" -type f -exec cat {} + >/dev/null
}

# The one-minute load average, printed beside a bench's figures so that a busy machine shows.
load_now() { cut -d' ' -f1 /proc/loadavg; }

# Installs our programs from $build_dir into a private state root below $work, which the rest of
# the bench runs under (HARROWGLEAM_ROOT, HOME, XDG_DATA_HOME); sets `program` to the installed
# Harrowg9 and `bin` to its folder.
install_privately() {
  export HARROWGLEAM_ROOT="$work/state" HOME="$work/state/home" XDG_DATA_HOME="$work/state/home/.local/share"
  mkdir -p "$HOME"
  program="$(HG_BUILD_DIR="$build_dir" scripts/install.sh 2>/dev/null)"
  bin="$(dirname "$program")"
}

# A round's start: the task "Bench" (incremental, keeping versions, level 6) written anew over
# $work/corpus with no archive and no job file, so that its first run backs up every file (the job
# file keeps the last run's time, after which an incremental task looks for changes); the corpus's
# files dated two hours back, so that the changes a round makes later are newer whatever the
# clock's grain; restic's and borg's repositories ($work/restic, $work/borg) made anew and empty.
new_backup_round() {
  local data="$HARROWGLEAM_ROOT/data"
  rm -rf "$data/MyBackup" "$data/Scripts/Bench.hgj"
  "$bin/hg-task" write "$data/Scripts/Bench.hgs" source="$work/corpus" subfolders=1 target="$data/MyBackup/Bench.zip" \
    type=1 versions=1 format=0 folders=1 silent=1 log=2 "Compression Level=6" >/dev/null
  find "$work/corpus" -type f -exec touch -d '2 hours ago' {} +
  rm -rf "$work/restic" "$work/borg"
  restic -q -r "$work/restic" init >/dev/null
  borg init -e none "$work/borg" >/dev/null 2>&1
}

# Full backups of $work/corpus by zip -6, 7z, restic and borg (zlib 6), each run from $work after
# the page cache was written back and the corpus read into it, links stored as links; restic's
# and borg's repositories ($work/restic, $work/borg) are made already. Appends their seconds to
# the arrays zips, sevens, restics and borgs, and sets zip_size to the size of zip's archive.
peer_full_backups() {
  settle "$work/corpus"
  zips+=("$(cd "$work" && time_of zip -q -r -y -6 "$work/zip6.zip" corpus)")
  zip_size=$(stat -c %s "$work/zip6.zip")
  rm -f "$work/zip6.zip"
  settle "$work/corpus"
  sevens+=("$(cd "$work" && time_of 7z a -tzip -mx5 -mmt -snl "$work/7z.zip" corpus)")
  rm -f "$work/7z.zip"
  settle "$work/corpus"
  restics+=("$(cd "$work" && time_of restic -q -r "$work/restic" backup corpus)")
  settle "$work/corpus"
  borgs+=("$(cd "$work" && time_of borg create --compression zlib,6 "$work/borg::full" corpus)")
}
