#!/usr/bin/env bash
# Restores of damaged archives tell the truth, in both restore modes (all files in one call, and
# entry by entry as for selected files). Five members zipped by Info-ZIP zip, then the archive's
# last 100 bytes cut, or one byte of the third member's data flipped. hg_restore_request restores
# each, and 7z and bsdtar extract the same file: every member a peer gets back byte for byte comes
# back from ours, no member comes back with other bytes, every member that does not is named
# ("'m3.txt' not restored: ..."), and the run exits 1. A 0700 folder zipped by Info-ZIP comes back
# 0700, and a target that is itself a link to a folder is restored into.
# Then one table of damaged archives, each made here: a member's name changed in the central
# directory, a central record's signature broken, a cut end over private modes and a link, a name
# stored twice, a split set without a piece, an encrypted archive without or with a wrong code,
# and a tar member whose header fails its checksum. Each row gives the restore's exit status and
# what it must say; no member ever comes back with another member's bytes.
set -uo pipefail
restore="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HARROWGLEAM_ROOT="$work/root"
failed=0

failures=0
fail() {
  failed=1
  failures=$((failures + 1))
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

# The table's archives. m3.txt's central name flipped to m2.txt or to m3.txu (one bit), and
# m3.txt's central signature broken (one byte); a cut end behind a 0600 file, a 0700 folder and a link; dup.txt
# stored twice; a split set whose first piece is gone; two archives under the code "secret"; a
# tar whose second header fails its checksum.
tab="$work/table"
mkdir -p "$tab/tree/private"
echo secret >"$tab/tree/private/secret.txt"
echo open >"$tab/tree/open.txt"
chmod 0600 "$tab/tree/private/secret.txt"
chmod 0700 "$tab/tree/private"
ln -s private/secret.txt "$tab/tree/link"
head -c 300000 /dev/urandom >"$tab/big.bin"
(cd "$tab/tree" && zip -q -r -y -X "$tab/private.zip" private open.txt link) || fail "zip of the private tree"
(cd "$tab" && zip -q -s 64k -X split.zip big.bin && rm split.z01) || fail "zip of the split set"
(cd "$src" && zip -q -X -P secret "$tab/secret.zip" m1.txt m2.txt) || fail "zip of the encrypted archive"
python3 - "$work/whole.zip" "$tab" "$src" <<'PY' || fail "the damaged archives"
import io, struct, sys, tarfile, warnings, zipfile
whole, tab, src = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(whole, 'rb').read()
start = zipfile.ZipFile(whole).start_dir
third = [i for i in range(start, len(data) - 4) if data[i:i + 4] == b'PK\x01\x02'][2]
name = third + 46
assert data[name:name + 6] == b'm3.txt'
flipped = bytearray(data); flipped[name + 1] ^= 0x01
open(tab + '/name-flipped.zip', 'wb').write(flipped)
renamed = bytearray(data); renamed[name + 5] ^= 0x01
open(tab + '/name-renamed.zip', 'wb').write(renamed)
broken = bytearray(data); broken[third + 3] ^= 0x10
open(tab + '/signature-flipped.zip', 'wb').write(broken)
private = open(tab + '/private.zip', 'rb').read()
open(tab + '/private-cut.zip', 'wb').write(private[:zipfile.ZipFile(tab + '/private.zip').start_dir + 10])
with warnings.catch_warnings():
    warnings.simplefilter('ignore')
    with zipfile.ZipFile(tab + '/dup.zip', 'w') as dup:
        dup.writestr('dup.txt', 'first')
        dup.writestr('dup.txt', 'second')
with tarfile.open(tab + '/header.tar', 'w', format=tarfile.USTAR_FORMAT) as tar:
    for member in ('m1.txt', 'm2.txt', 'm3.txt'):
        tar.add(src + '/' + member, arcname=member)
archive = bytearray(open(tab + '/header.tar', 'rb').read())
second = tarfile.open(tab + '/header.tar').getmember('m2.txt').offset
archive[second + 148 + 3] ^= 0x01
open(tab + '/header.tar', 'wb').write(archive)
PY

# One row: ARCHIVE, the options, the exit status, then checks, each one word and its argument:
#   same:M      M comes back with m-file M's bytes (from the sources)
#   text:F=T    F comes back holding T
#   none:F      nothing comes back as F
#   named:F=R   F is named as not restored, for a reason matching R
#   said:R      a status line matches R
#   private     no file or folder comes back open to group or others
rows=(
  "name-flipped.zip|all|1|same:m1.txt same:m2.txt same:m4.txt same:m5.txt none:m3.txt named:m2.txt=.*m3\.txt"
  "name-flipped.zip|entries|1|same:m1.txt same:m2.txt same:m4.txt same:m5.txt none:m3.txt named:m2.txt=.*m3\.txt"
  "name-renamed.zip|all|1|same:m1.txt same:m2.txt same:m4.txt same:m5.txt none:m3.txt none:m3.txu named:m3.txu=.*m3\.txt"
  "name-renamed.zip|entries|1|same:m1.txt same:m2.txt same:m4.txt same:m5.txt none:m3.txt none:m3.txu named:m3.txu=.*m3\.txt"
  "signature-flipped.zip|all|1|same:m1.txt same:m2.txt same:m3.txt same:m4.txt same:m5.txt said:^Modes.and.links"
  "signature-flipped.zip|entries|1|same:m1.txt same:m2.txt same:m3.txt same:m4.txt same:m5.txt said:^Modes.and.links"
  "private-cut.zip|all|1|text:private/secret.txt=secret text:open.txt=open private said:^Modes.and.links"
  "private-cut.zip|entries|1|text:private/secret.txt=secret text:open.txt=open private said:^Modes.and.links"
  "dup.zip|all|1|text:dup.txt=first named:dup.txt=another.member.of.this.name"
  "dup.zip|entries|1|text:dup.txt=first named:dup.txt=another.member.of.this.name"
  "split.zip|all|1|none:big.bin named:big.bin=piece.1.*split\.z01.*missing"
  "split.zip|entries|1|none:big.bin named:big.bin=piece.1.*split\.z01.*missing"
  "secret.zip|all|1|none:m1.txt said:encrypted,.and.no.decryption.code"
  "secret.zip|entries --code wrong|1|none:m1.txt none:m2.txt named:m1.txt=wrong.decryption.code named:m2.txt=not.tried"
  "header.tar|all|1|same:m1.txt same:m3.txt none:m2.txt named:m2.txt=it.is.damaged.in.the.archive"
  "header.tar|all --ignore-errors|1|same:m1.txt same:m3.txt none:m2.txt named:m2.txt=it.is.damaged.in.the.archive"
)
existing="$tab/existing"
for row in "${rows[@]}"; do
  IFS='|' read -r archive options expected checks <<<"$row"
  read -r mode extra <<<"$options"
  id="$archive $options"
  out="$tab/out-${archive%.*}-${options// /_}"
  log="$out.log"
  flags=()
  [[ "$mode" == entries ]] && flags+=(--entries)
  [[ -n "$extra" ]] && read -r -a more <<<"$extra" && flags+=("${more[@]}")
  before=$failures
  # A file of a member's name is there already: "overwrite all" replaces it only with that member.
  mkdir -p "$out" && echo "was here" >"$out/m2.txt"
  "$restore" "$tab/$archive" "$out" "${flags[@]}" >"$log" 2>&1
  status=$?
  [[ $status == "$expected" ]] || fail "$id: exit status $status instead of $expected"
  grep -q "^Finished restoring" "$log" && fail "$id: said finished"
  # No member under another's name: whatever comes back as mN.txt holds mN.txt's bytes.
  for file in "$out"/m?.txt; do
    [[ "$file" == "$out/m2.txt" && "$(cat "$file")" == "was here" ]] && continue
    cmp -s "$file" "$src/$(basename "$file")" || fail "$id: $(basename "$file") holds other bytes"
  done
  for check in $checks; do
    what="${check#*:}"
    case "$check" in
      same:*) cmp -s "$out/$what" "$src/$what" || fail "$id: $what does not come back whole" ;;
      text:*) [[ "$(cat "$out/${what%%=*}" 2>/dev/null)" == "${what#*=}" ]] || fail "$id: ${what%%=*} does not hold ${what#*=}" ;;
      none:*) [[ "$what" == m2.txt && "$(cat "$out/m2.txt")" == "was here" ]] ||
                [[ ! -e "$out/$what" ]] || fail "$id: $what came back" ;;
      named:*) grep -Eq "^'${what%%=*}' not restored: ${what#*=}" "$log" || fail "$id: ${what%%=*} not named for ${what#*=}" ;;
      said:*) grep -Eq "${what}" "$log" || fail "$id: nothing says ${what}" ;;
      private) [[ -z "$(find "$out" -mindepth 1 ! -type l ! -name m2.txt -perm /077)" ]] ||
                 fail "$id: open to others: $(find "$out" -mindepth 1 ! -type l ! -name m2.txt -perm /077 -printf '%P %m ')" ;;
    esac
  done
  (( failures > before )) && { echo "  after $id:"; sed 's/^/    /' "$log"; }
done

(( failed )) || echo "PASS restore_damaged"
exit $failed
