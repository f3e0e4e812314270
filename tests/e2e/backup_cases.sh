# Sourced by the end-to-end scripts that run backups: the programs scripts/install.sh installs
# (once, below $work), a fresh state root per case with a small source, tasks written with
# hg-task, readers of what a run leaves (task log, program log, journal, job file), and the
# unprivileged user of the cases that meet permissions.
# Needs: program_built (the built Harrowg9), work (the script's temp folder).

source "$(dirname "${BASH_SOURCE[0]}")/case_report.sh"

# Installed once; every case runs these programs under a state root of its own.
HARROWGLEAM_ROOT="$work/install" HG_BUILD_DIR="$(dirname "$(dirname "$program_built")")" \
  "$(dirname "$0")/../../scripts/install.sh" >/dev/null 2>&1 || { echo "FAIL install.sh"; exit 1; }
programs="$work/install/programs"
chmod -R a+rX "$work/install"

# Cases that must meet permissions run as nobody when the script runs as root, which reads and
# writes everything: as_user is the prefix of their command (empty for any other user).
as_user=()
if [[ $EUID == 0 ]]; then
  command -v setpriv >/dev/null || { echo "FAIL setpriv (util-linux) is missing"; exit 1; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The state root opened to that user; sticky, as /tmp: a runtime folder below a folder anyone
# may rename things in is refused.
open_root() {
  chmod -R a+rwX "$HARROWGLEAM_ROOT"
  chmod +t "$HARROWGLEAM_ROOT"
}

new_root() {
  HARROWGLEAM_ROOT="$(mktemp -d "$work/root.XXXX")"
  chmod 0755 "$HARROWGLEAM_ROOT"
  export HARROWGLEAM_ROOT HOME="$HARROWGLEAM_ROOT/home" XDG_DATA_HOME="$HARROWGLEAM_ROOT/home/.local/share"
  mkdir -p "$HOME"
  "$programs/hg-install" >/dev/null 2>&1
  data="$HARROWGLEAM_ROOT/data"
  scripts="$data/Scripts"
  logs="$data/Logs"
  src="$HARROWGLEAM_ROOT/src"
  mkdir -p "$src/sub"
  printf 'hello\n' >"$src/a.txt"
  head -c 1048576 /dev/urandom >"$src/sub/b.bin"
  # Older than any run, so a run that selects by date passes them over.
  touch -d '1 hour ago' "$src/a.txt" "$src/sub/b.bin"
}

# task NAME key=value...: the base task, changed by the pairs given (a source given replaces src).
task() {
  local name="$1"
  shift
  local source=(source="$src")
  [[ " $* " == *" source="* ]] && source=()
  "$programs/hg-task" write "$scripts/$name.hgs" "${source[@]}" target="$data/MyBackup/$name.zip" type=0 versions=0 \
    format=0 folders=1 subfolders=1 silent=1 log=1 "$@" >/dev/null
}

# run ARGS...: Harrowg9 without a display; sets status.
run() {
  env -u DISPLAY timeout 300 "$programs/Harrowg9" "$@" >/dev/null 2>"$work/stderr"
  status=$?
}

task_log() { cat "$logs/$1.log" 2>/dev/null; }
program_log() { cat "$logs/Harrowg9.log" 2>/dev/null; }
last_line() { task_log "$1" | tr -d '\r' | sed '/^$/d' | tail -n 1; }

# journal NAME: "status uncompressed" of each of the task's records.
journal() {
  /usr/bin/python3 - "$logs/harrowgleam.his" "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read() if __import__('os').path.exists(sys.argv[1]) else b''
size = struct.unpack('<I', data[:4])[0] if data else 584
for at in range(4, len(data) - size + 1, size):
    record = data[at:at + size]
    if record[:260].split(b'\0')[0].decode() == sys.argv[2]:
        print(struct.unpack('<i', record[576:580])[0], struct.unpack('<Q', record[560:568])[0])
EOF
}

# job NAME: "counter", "text1" and one line "catalog status files" per entry of the job file.
job() {
  local out="$work/job"
  rm -rf "$out"
  7z x -y -ph9G4tk2Wz -o"$out" "$scripts/$1.hgj" >/dev/null 2>&1 || return
  /usr/bin/python3 - "$out/myabs.tmp" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
counter = struct.unpack('<I', data[532:536])[0]
lengths = struct.unpack('<4I', data[540:556])
count = struct.unpack('<I', data[556:560])[0]
at = 560
texts = []
for length in lengths:
    texts.append(data[at:at + length].split(b'\0')[0].decode() if length else '')
    at += length
print(counter)
print(texts[0])
for i in range(count):
    entry = data[at + i * 328:at + (i + 1) * 328]
    print(entry[:260].split(b'\0')[0].decode(), struct.unpack('<I', entry[300:304])[0], struct.unpack('<I', entry[288:292])[0])
EOF
}
