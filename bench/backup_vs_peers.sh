#!/usr/bin/env bash
# One backup task run as the scheduler runs it ("Harrowg9 /B", no display, a private state root)
# against zip -r -6, 7z a -tzip -mx5 -mmt, restic and borg (zlib 6) on one corpus this script
# makes: about HG_BENCH_MB MB (1000) in 20,000+ files of text, structured binary data and random
# data. First a full backup; then, after 1% of the files changed, the task again (type 1, keeping
# versions: only the changed files) against restic's and borg's second snapshot. Our time runs
# from the start of Harrowg9 to the "Backup - <task> is done." line of its program log (polled);
# how long the process goes on after that line until it exits is the exit tail.
# Then a corpus of HG_BENCH_SMALL (50,000) small text files (0.3-3 KB in 100 folders): Harrowg9's
# wall time from start to exit and its peak memory (getrusage of the child) against zip -r -6
# (single-threaded); tar czf and 7z -mmt are printed beside them. Every figure is the median of
# HG_BENCH_RUNS (3) rounds in which the sides take turns, each after the page cache was written
# back and the corpus read into it; sys_share is the system time's share of all CPU time of our
# full backup. Last line:
#   time_vs_zip X time_vs_7z Y time_vs_restic Z time_vs_borg W incr_vs_restic V size_vs_zip S
#   small_vs_zip X small_rss_mb Y exit_tail_s Z sys_share S load_start L load_end L
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
megabytes="${HG_BENCH_MB:-1000}"
small_files="${HG_BENCH_SMALL:-50000}"
runs="${HG_BENCH_RUNS:-3}"
for tool in zip 7z restic borg tar python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
source bench/timing.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
install_privately
corpus="$work/corpus"

python3 - "$corpus" "$megabytes" <<'EOF'
import os, random, sys
root, megabytes = sys.argv[1], int(sys.argv[2])
random.seed(9)
words = ["".join(random.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(2, 10))) for _ in range(5000)]
budget = megabytes * 1024 * 1024
def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
# 40%: 20,000 text files in 200 folders, a few KB to a few dozen KB each.
text_budget, count = budget * 40 // 100, 20000
for i in range(count):
    size = max(512, int(random.expovariate(1 / (text_budget / count))))
    line_words = random.choices(words, k=size // 6)
    text = "\n".join(" ".join(line_words[j:j + 12]) for j in range(0, len(line_words), 12)).encode()
    write(f"{root}/text/d{i % 200:03}/f{i:05}.txt", text[:size])
# 35%: structured binary records (tables of numbers with some noise), 1-8 MB each.
left, i = budget * 35 // 100, 0
while left > 0:
    size = min(left, random.randint(1, 8) * 1024 * 1024)
    record = bytes(random.getrandbits(8) if k % 7 == 0 else k % 32 for k in range(4096))
    write(f"{root}/data/r{i:03}.bin", (record * (size // 4096 + 1))[:size])
    left, i = left - size, i + 1
# 25%: random (already compressed) data, 4-16 MB each.
left, i = budget * 25 // 100, 0
while left > 0:
    size = min(left, random.randint(4, 16) * 1024 * 1024)
    write(f"{root}/media/m{i:03}.dat", os.urandom(size))
    left, i = left - size, i + 1
EOF
# Older than the first backups, so the second run of the task passes them over.
find "$corpus" -type f -exec touch -d '2 hours ago' {} +
files=$(find "$corpus" -type f | wc -l)
echo "corpus: $(du -sh "$corpus" | cut -f1) in $files files on $(nproc) cores"

data="$HARROWGLEAM_ROOT/data"
log="$data/Logs/Harrowg9.log"

# Seconds from the start of Harrowg9 to its run's "is done." line; the seconds from that line
# to the process's exit go to $work/tail, the process's user and system seconds to $work/cpu.
# One Python process starts the run and watches the log: a shell loop that started grep and sleep
# a hundred times a second took cores from a run that keeps every core busy (its wall time a
# seventh longer, its own user time 0.4 s and system time 0.15 s more on this corpus).
our_run() {
  python3 - "$log" "$work" "$program" <<'PY'
import os, subprocess, sys, time
log, work, program = sys.argv[1:4]
done_line = b"Backup - Bench is done."
def runs_done():
    try:
        with open(log, "rb") as f:
            return f.read().count(done_line)
    except FileNotFoundError:
        return 0
def log_size():
    try:
        return os.stat(log).st_size
    except FileNotFoundError:
        return 0
before, seen_size = runs_done(), log_size()
env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
start = time.monotonic()
child = subprocess.Popen(["/usr/bin/time", "-f", "%U %S", "-o", f"{work}/cpu", program, "/B", "Bench.hgs"],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while True:
    ended = child.poll() is not None  # looked at before the log, whose last lines it then holds
    size = log_size()
    if size != seen_size:
        seen_size = size
        if runs_done() > before:
            break
    if ended:
        sys.exit("Harrowg9 ended without finishing its run")
    time.sleep(0.01)
done = time.monotonic()
if child.wait() != 0:
    sys.exit(f"Harrowg9 exited with {child.returncode}")
with open(f"{work}/tail", "w") as f:
    print(f"{time.monotonic() - done:.6f}", file=f)
print(f"{done - start:.6f}")
PY
}
median_of() { printf '%s\n' "$@" | median; }

export RESTIC_PASSWORD=bench BORG_PASSPHRASE=bench BORG_UNKNOWN_UNENCRYPTED_REPO_ACCESS_IS_OK=yes
settle
load_start=$(load_now)
# Each round runs every side once, ours first, each after the page cache was written back and the
# corpus read into it; the figures are the rounds' medians.
ours_all=() tails=() shares=() zips=() sevens=() restics=() borgs=() our_incrs=() restic_incrs=() borg_incrs=()
for _ in $(seq 1 "$runs"); do
  new_backup_round
  settle "$corpus"
  ours_all+=("$(our_run)")
  tails+=("$(cat "$work/tail")")
  shares+=("$(awk '{ printf "%.6f\n", $2 / ($1 + $2) }' "$work/cpu")")
  our_size=$(stat -c %s "$(ls "$data"/MyBackup/Bench*.zip | head -n 1)")
  peer_full_backups

  # 1% of the files change.
  find "$corpus" -type f | sort | awk 'NR % 100 == 0' | while read -r f; do printf 'changed\n' >>"$f"; done
  settle "$corpus"
  our_incrs+=("$(our_run)")
  settle "$corpus"
  restic_incrs+=("$(cd "$work" && time_of restic -q -r "$work/restic" backup corpus)")
  settle "$corpus"
  borg_incrs+=("$(cd "$work" && time_of borg create --compression zlib,6 "$work/borg::incr" corpus)")
  stored=$(unzip -Z1 "$(ls -t "$data"/MyBackup/Bench*.zip | head -n 1)" | wc -l)
done
rm -rf "$work/restic" "$work/borg"
ours=$(median_of "${ours_all[@]}")
exit_tail=$(median_of "${tails[@]}")
sys_share=$(median_of "${shares[@]}")
zip_time=$(median_of "${zips[@]}")
seven_time=$(median_of "${sevens[@]}")
restic_time=$(median_of "${restics[@]}")
borg_time=$(median_of "${borgs[@]}")
our_incr=$(median_of "${our_incrs[@]}")
restic_incr=$(median_of "${restic_incrs[@]}")
borg_incr=$(median_of "${borg_incrs[@]}")

# The small-file corpus: the whole process, start to exit, with its peak memory.
small="$work/small"
python3 - "$small" "$small_files" <<'EOF'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
random.seed(83)
words = ["".join(random.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(2, 10))) for _ in range(3000)]
per_folder = max(1, count // 100)
for i in range(count):
    folder = f"{root}/d{i // per_folder:02}"
    os.makedirs(folder, exist_ok=True)
    size = random.randint(300, 3000)
    line_words = random.choices(words, k=size // 5)
    text = "\n".join(" ".join(line_words[j:j + 12]) for j in range(0, len(line_words), 12)).encode()
    with open(f"{folder}/f{i:05}.txt", "wb") as f:
        f.write(text[:size])
EOF
# Wall seconds and peak resident kilobytes of one child (getrusage).
run_measured() {
  python3 - "$@" <<'EOF'
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.monotonic() - start
if status != 0:
    sys.exit(f"{sys.argv[1]} exited with {status}")
print(f"{wall:.6f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
EOF
}
small_ours_all=() small_kbs=() small_zips=() small_tars=() small_7zs=()
for _ in $(seq 1 "$runs"); do
  rm -f "$data"/MyBackup/Small*.zip
  "$bin/hg-task" write "$data/Scripts/Small.hgs" source="$small" subfolders=1 target="$data/MyBackup/Small.zip" \
    type=0 versions=0 format=0 folders=1 silent=1 log=2 "Compression Level=6" >/dev/null
  settle "$small"
  read -r seconds kb < <(run_measured env -u DISPLAY "$program" /B Small.hgs)
  small_ours_all+=("$seconds") small_kbs+=("$kb")
  settle "$small"
  small_zips+=("$(cd "$work" && time_of zip -q -r -6 "$work/small.zip" small)")
  rm -f "$work/small.zip"
  settle "$small"
  small_tars+=("$(cd "$work" && time_of tar czf "$work/small.tgz" small)")
  rm -f "$work/small.tgz"
  settle "$small"
  small_7zs+=("$(cd "$work" && time_of 7z a -tzip -mx5 -mmt "$work/small7.zip" small)")
  rm -f "$work/small7.zip"
done
small_ours=$(median_of "${small_ours_all[@]}")
small_kb=$(median_of "${small_kbs[@]}")
small_zip=$(median_of "${small_zips[@]}")
small_tar=$(median_of "${small_tars[@]}")
small_7z=$(median_of "${small_7zs[@]}")

echo "small files: ours ${small_ours}s to exit, peak $((small_kb / 1024)) MB; zip -6 ${small_zip}s;" \
  "tar czf ${small_tar}s; 7z ${small_7z}s; exit ${exit_tail}s after the done line"
echo "ours ${ours}s ${our_size} bytes, again ${our_incr}s (${stored} files); zip -6 ${zip_time}s ${zip_size} bytes;" \
  "7z ${seven_time}s; restic ${restic_time}s, again ${restic_incr}s; borg ${borg_time}s, again ${borg_incr}s"
awk -v o="$ours" -v z="$zip_time" -v s="$seven_time" -v r="$restic_time" -v b="$borg_time" -v oi="$our_incr" \
  -v ri="$restic_incr" -v os="$our_size" -v zs="$zip_size" -v so="$small_ours" -v sz="$small_zip" \
  -v sk="$small_kb" -v et="$exit_tail" -v sh="$sys_share" -v l0="$load_start" -v l1="$(load_now)" \
  'BEGIN { printf "time_vs_zip %.3f time_vs_7z %.3f time_vs_restic %.3f time_vs_borg %.3f incr_vs_restic %.3f size_vs_zip %.3f small_vs_zip %.3f small_rss_mb %.1f exit_tail_s %.3f sys_share %.3f load_start %s load_end %s\n",
           o / z, o / s, o / r, o / b, oi / ri, os / zs, so / sz, sk / 1024, et, sh, l0, l1 }'
