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
