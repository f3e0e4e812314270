#!/usr/bin/env bash
# Progressive backups keep every file of their source. Files that come into the source after the
# full run with old dates (copied with their times kept, as cp -p, unzip, rsync -t, tar or a
# camera card leave them) or under a new name are stored by the next run of the types that take
# new files (2 and 3), also when the full run found no file at all; the set's archives, restored
# oldest first by our restore and by unzip, give back every file of the source with its bytes.
# A run killed as it puts its catalog in place leaves the catalog a run behind its archive: the
# next run makes it again from the archive, also when it finds nothing new to back up.
set -uo pipefail
program_built="$(realpath "$1")"
restore="$(realpath "$2")"
held_call="$(realpath "$3")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"

for tool in unzip python3; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/deps.sh)"; exit 1; }
done

completed="--- Harrowgleam Backup Completed - "
success="${completed}Backed up successfully --- "
nothing="${completed}There are no files to be backed up --- "

# copied_in NAME...: files written in 2019 elsewhere, copied into the source with their times.
copied_in() {
  local name
  for name in "$@"; do
    mkdir -p "$(dirname "$work/elsewhere/$name")" "$(dirname "$src/$name")"
    head -c 5000 /dev/urandom >"$work/elsewhere/$name"
    touch -d '2019-06-01 12:00' "$work/elsewhere/$name"
    cp -p "$work/elsewhere/$name" "$src/$name"
  done
}

# run_ok NAME: one run that ends well, with or without files to back up.
run_ok() {
  run /B "$1.hgs"
  [[ "$status" == 0 ]] || fail "exit status $status: $(last_line "$1")"
  [[ "$(last_line "$1")" == "$success"* || "$(last_line "$1")" == "$nothing"* ]] || fail "last line: $(last_line "$1")"
}

# in_step NAME: no run of the task found a catalog behind its archive.
in_step() {
  ! task_log "$1" | grep -qF "was behind its archive" || fail "a catalog in step with its archive was made again"
}

# restores_source NAME: the task's archives, restored oldest first (their names carry their
# times) by ours and by unzip, give back every file of the source with its bytes.
restores_source() {
  local tool archive out file
  for tool in ours unzip; do
    out="$work/restored-$tool"
    rm -rf "$out"
    mkdir -p "$out"
    for archive in "$data/MyBackup/$1"*.zip; do
      if [[ $tool == ours ]]; then
        "$restore" "$archive" "$out" --overwrite 0 >/dev/null 2>&1 || fail "$tool: $(basename "$archive") not restored"
      else
        unzip -oq "$archive" -d "$out" || fail "$tool: $(basename "$archive") not restored"
      fi
    done
    while IFS= read -r file; do
      cmp -s "$src/$file" "$out$src/$file" || fail "$tool: $file is not in the set with its bytes"
    done < <(cd "$src" && find . -type f | sed 's|^\./||')
  done
}

for type in 2 3; do
  begin "type $type: files copied in with old dates after the full run"
  new_root
  task Copied type=$type versions=1
  run_ok Copied
  copied_in old1.txt old2.txt photos/old3.jpg
  for _ in 1 2 3; do run_ok Copied; done
  restores_source Copied
  in_step Copied
  end

  begin "type $type: files renamed after the full run"
  new_root
  task Renamed type=$type versions=1
  run_ok Renamed
  mv "$src/a.txt" "$src/renamed.txt"
  mv "$src/sub" "$src/moved"
  run_ok Renamed
  restores_source Renamed
  in_step Renamed
  end
done

begin "type 2: a full run that found only an empty folder"
new_root
rm -r "$src"/*
mkdir -p "$src/empty"
task Empty type=2 versions=1 "Include Empty Folder=1"
run_ok Empty
ls "$data/MyBackup/Empty"*.zip >/dev/null 2>&1 || fail "the full run made no archive"
copied_in old1.txt sub/old2.txt
run_ok Empty
restores_source Empty
end

# The run is held as it renames its new catalog into place, after its job file has counted it,
# and killed there.
begin "a run killed as it puts its catalog in place"
new_root
task Killed type=2 versions=0
run_ok Killed
printf 'new\n' >"$src/new.txt"
touch -d '1 hour ago' "$src/new.txt"
catalog="$data/Backup Sets/Killed/Killed.zif"
archive="$data/MyBackup/Killed.zip"
hold="$(mktemp -d "$work/hold.XXXX")"
env -u DISPLAY LD_PRELOAD="$held_call" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  HG_HOLD_NAME="$(basename "$catalog")" HG_HOLD_KIND=rename HG_HOLD_DIR="$hold" \
  "$programs/Harrowg9" /B Killed.hgs >/dev/null 2>&1 &
pid=$!
deadline=$((SECONDS + 120))
until [[ -e "$hold/held" ]] || ! kill -0 "$pid" 2>/dev/null || ((SECONDS > deadline)); do sleep 0.05; done
[[ -e "$hold/held" ]] || fail "the run never came to its catalog's rename"
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
unzip -Z1 "$archive" | grep -q '/new\.txt$' || fail "the killed run did not update the archive"
unzip -Z1 "$archive" >"$work/members"
catalog_names() {
  /usr/bin/python3 - "$catalog" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<i', data, 19 + 2048)[0]
size = struct.unpack_from('<I', data, 19 + 2104)[0]
block = data[2203:2203 + size]
if size != count * 2150:
    name_length, extra_length = struct.unpack_from('<HH', block, 26)
    block = zlib.decompressobj(-15).decompress(block[30 + name_length + extra_length:])
for at in range(0, count * 2150, 2150):
    name = block[at + 70:at + 2150].split(b'\0')[0].decode().replace('\\', '/')
    print(name + ('/' if block[at + 24] & 0x10 and not name.endswith('/') else ''))
EOF
}
[[ "$(catalog_names | sort)" != "$(sort "$work/members")" ]] || fail "the catalog was written before the kill"
run_ok Killed
[[ "$(last_line Killed)" == "$nothing"* ]] || fail "the run after: $(last_line Killed)"
task_log Killed | grep -qF "Killed.zif was behind its archive" || fail "the task log does not say so"
[[ "$(catalog_names | sort)" == "$(sort "$work/members")" ]] ||
  fail "the catalog is not the archive's: $(diff <(catalog_names | sort) <(sort "$work/members") | tr '\n' ' ')"
end

exit "$failed"
