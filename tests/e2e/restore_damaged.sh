#!/usr/bin/env bash
# Restores of damaged archives tell the truth, in both restore modes (all files in one call, and
# entry by entry as for selected files). Five members zipped by Info-ZIP zip, then the archive's
# last 100 bytes cut, or one byte of the third member's data flipped. hg_restore_request restores
# each, and 7z and bsdtar extract the same file: every member a peer gets back byte for byte comes
# back from ours, no member comes back with other bytes, every member that does not is named
# ("'m3.txt' not restored: ..."), and the run exits 1. A 0700 folder zipped by Info-ZIP comes back
# 0700, and a target that is itself a link to a folder is restored into.
set -uo pipefail
restore="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
failed=0

fail() {
  failed=1
  echo "FAIL $*"
}

for tool in zip 7z bsdtar python3; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/deps.sh)"; exit 1; }
done

src="$work/src"
mkdir -p "$src"
python3 - "$src" <<'PY'
import random, sys
random.seed(5)
words = ['alpha', 'beta', 'gamma', 'delta', 'record', 'value', 'backup', 'restore']
for i in range(1, 6):
    with open('%s/m%d.txt' % (sys.argv[1], i), 'w') as out:
        out.write(' '.join(random.choice(words) for _ in range(800 * i)))
PY
(cd "$src" && zip -q -X "$work/whole.zip" m1.txt m2.txt m3.txt m4.txt m5.txt) || { echo "FAIL zip"; exit 1; }
size=$(stat -c %s "$work/whole.zip")
head -c $((size - 100)) "$work/whole.zip" >"$work/cut.zip"
python3 - "$work/whole.zip" "$work/flipped.zip" <<'PY'
import struct, sys, zipfile
data = bytearray(open(sys.argv[1], 'rb').read())
info = zipfile.ZipFile(sys.argv[1]).getinfo('m3.txt')
name_length, extra_length = struct.unpack('<HH', data[info.header_offset + 26:info.header_offset + 30])
at = info.header_offset + 30 + name_length + extra_length + info.compress_size // 2
data[at] ^= 0x55
open(sys.argv[2], 'wb').write(data)
PY

mkdir -p "$work/out"

# One archive restored by ours in one MODE ("all" or "entries"), checked against the peers.
check_damaged() {
  local archive="$1" mode="$2" row="$(basename "$1" .zip)-$2"
  local out="$work/out/$row" log="$work/out/$row.log" status
  local options=()
  [[ "$mode" == entries ]] && options=(--entries)
  "$restore" "$work/$archive" "$out" "${options[@]}" >"$log" 2>&1
  status=$?
  [[ $status == 1 ]] || fail "$row: exit status $status instead of 1"
  rm -rf "$work/peers"
  7z x -y -o"$work/peers/7z" "$work/$archive" >/dev/null 2>&1
  mkdir -p "$work/peers/bsdtar"
  bsdtar -xf "$work/$archive" -C "$work/peers/bsdtar" >/dev/null 2>&1
  local member peer
  for member in m1.txt m2.txt m3.txt m4.txt m5.txt; do
    if [[ -e "$out/$member" ]]; then
      cmp -s "$src/$member" "$out/$member" || fail "$row: $member came back with other bytes"
    else
      grep -q "^'$member' not restored: " "$log" || fail "$row: $member is neither restored nor named"
    fi
    for peer in 7z bsdtar; do
      if cmp -s "$src/$member" "$work/peers/$peer/$member" && ! cmp -s "$src/$member" "$out/$member"; then
        fail "$row: $peer gets $member back, ours does not"
      fi
    done
  done
  grep -q "^Finished restoring" "$log" && fail "$row: said finished"
  (( failed )) && sed 's/^/  /' "$log"
  return 0
}

for archive in cut.zip flipped.zip; do
  for mode in all entries; do check_damaged "$archive" "$mode"; done
done
grep -q "^'m3.txt' not restored: " "$work/out/flipped-entries.log" || fail "flipped-entries: m3.txt not named"
grep -q "^Unexpected end of ZIP file" "$work/out/cut-entries.log" || fail "cut-entries: the damage is not said"

# A 0700 folder, as Info-ZIP stores its mode; the target a link to a folder elsewhere.
mkdir -p "$work/tree/private" "$work/elsewhere"
echo secret >"$work/tree/private/p.txt"
chmod 0700 "$work/tree/private"
(cd "$work/tree" && zip -q -r -X "$work/modes.zip" private) || fail "zip of the 0700 folder"
ln -s "$work/elsewhere" "$work/linked"
for mode in all entries; do
  options=()
  [[ "$mode" == entries ]] && options=(--entries)
  target="$work/linked/$mode"
  [[ "$mode" == all ]] && target="$work/linked"
  "$restore" "$work/modes.zip" "$target" "${options[@]}" >"$work/modes-$mode.log" 2>&1 ||
    fail "modes $mode: the restore into $target failed: $(tail -1 "$work/modes-$mode.log")"
  folder="$work/elsewhere/private"
  [[ "$mode" == entries ]] && folder="$work/elsewhere/entries/private"
  [[ "$(stat -c %a "$folder" 2>/dev/null)" == 700 ]] || fail "modes $mode: private/ came back $(stat -c %a "$folder" 2>&1)"
  [[ "$(cat "$folder/p.txt" 2>/dev/null)" == secret ]] || fail "modes $mode: private/p.txt"
done

(( failed )) || echo "PASS restore_damaged"
exit $failed
