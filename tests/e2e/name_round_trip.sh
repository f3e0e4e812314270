#!/usr/bin/env bash
# Names Linux allows, through a backup and back: a folder holds one file for each kind of name
# (the characters a Windows-form name cannot hold, a newline, non-ASCII, a backslash, and the
# private-use stand-ins U+F05C and U+F03A as literal characters, beside the names they stand
# for). "Harrowg9 /B" backs it up; our engine (hgzip x), unzip -^ and 7z x restore the archive:
# every file comes back with its bytes, under its own name with ours, and with the others under
# the name the archive holds (the same but for a backslash, held as U+F05C, and a literal
# stand-in, held after the escape U+F000); the run's catalog stores each name as its member
# does. The unzip-restored tree, backed up again, gives the same members wherever unzip gave the
# names back. A plain copy copies every file under its own name. Each name that goes wrong is
# named.
set -uo pipefail
program_built="$(realpath "$1")"
hgzip="$(realpath "$2")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"
new_root

# check same SOURCE RESTORED ours|other: the same files and bytes, under the tool's names.
# check members FIRST-ARCHIVE FIRST-FOLDER AGAIN-ARCHIVE AGAIN-FOLDER: the second archive, made
# of the first one's tree as other tools restore it, holds the archive names of those names.
# check catalog CATALOG FOLDER: the catalog stores each file of the folder under its archive name.
# Names may hold newlines: both are read in Python.
check() {
  /usr/bin/python3 - "$@" <<'EOF'
import os, sys, zipfile

def archive_form(name):
    out = ''
    for ch in name:
        code = ord(ch) - 0xF000
        if 0 <= code < 0x80 and (code == 0 or code < 0x20 or chr(code) in '\\:*?"<>|'):
            out += '\uf000' + ch
        elif ch == '\\':
            out += '\uf05c'
        else:
            out += ch
    return out

def files(folder):
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, 'rb') as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found

def members(archive, folder):
    prefix = folder.lstrip('/') + '/'
    with zipfile.ZipFile(archive) as z:
        return sorted(n[len(prefix):] for n in z.namelist() if n.startswith(prefix))

def differences(wanted, found):
    for name in sorted(set(wanted) | set(found)):
        if name not in found:
            print(f'missing: {name!r}')
        elif name not in wanted:
            print(f'not wanted: {name!r}')
        elif wanted[name] != found[name]:
            print(f'other bytes: {name!r}')
    return wanted != found

# The names of a catalog's entries as the file stores them: entry count and entry block size in
# the header, the block after the block table, packed as one deflated member unless it holds
# the records as they are.
def catalog_names(path):
    import struct, zlib
    data = open(path, 'rb').read()
    count = struct.unpack_from('<i', data, 19 + 2048)[0]
    size = struct.unpack_from('<I', data, 19 + 2104)[0]
    block = data[2203:2203 + size]
    if size != count * 2150:
        name_length, extra_length = struct.unpack_from('<HH', block, 26)
        block = zlib.decompressobj(-15).decompress(block[30 + name_length + extra_length:])
    return [block[at + 70:at + 2150].split(b'\0')[0].decode() for at in range(0, count * 2150, 2150)]

if sys.argv[1] == 'catalog':
    stored = catalog_names(sys.argv[2])
    wrong = False
    for name in os.listdir(sys.argv[3]):
        if not any(entry.endswith('\\' + archive_form(name)) for entry in stored):
            print(f'not in the catalog as {archive_form(name)!r}: {name!r}')
            wrong = True
    sys.exit(1 if wrong else 0)
if sys.argv[1] == 'same':
    source, restored = files(sys.argv[2]), files(sys.argv[3])
    if sys.argv[4] != 'ours':
        source = {'/'.join(archive_form(p) for p in name.split('/')): data for name, data in source.items()}
    sys.exit(1 if differences(source, restored) else 0)
first, again = members(sys.argv[2], sys.argv[3]), members(sys.argv[4], sys.argv[5])
wanted = {'/'.join(archive_form(p) for p in name.split('/')): None for name in first}
sys.exit(1 if not first or differences(wanted, dict.fromkeys(again)) else 0)
EOF
}

f05c=$'\xef\x81\x9c'  # U+F05C, the stand-in of '\'
f03a=$'\xef\x80\xba'  # U+F03A, the stand-in of ':'
names=('co:lon.txt' 'cur:2,S' 'st*r?.txt' '"q" <a>|b.txt' $'new\nline.txt' $'\xc3\xa9t\xc3\xa9 \xe6\x97\xa5.txt'
  'back\slash.txt' "back${f05c}slash.txt" "co${f03a}lon.txt")
folder="$HARROWGLEAM_ROOT/names"
mkdir -p "$folder"
for name in "${names[@]}"; do printf 'bytes of %s' "$name" >"$folder/$name"; done

begin "every name comes back as itself"
task Names source="$folder"
run /B Names.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Names)"
archive="$data/MyBackup/Names.zip"
check catalog "$data/Backup Sets/Names/Names.zif" "$folder" || fail "the catalog stores other names"
restored="$work/restored"
"$hgzip" x "$archive" "$restored/ours" >/dev/null 2>&1 || fail "hgzip x failed"
unzip -q -^ "$archive" -d "$restored/unzip" >/dev/null 2>&1 || fail "unzip failed"
7z x -y -o"$restored/7z" "$archive" >/dev/null 2>&1 || fail "7z x failed"
for tool in ours unzip 7z; do
  form=other
  [[ "$tool" == ours ]] && form=ours
  check same "$folder" "$restored/$tool$folder" "$form" || fail "$tool restored other names or bytes"
done
task Again source="$restored/unzip$folder"
run /B Again.hgs
[[ "$status" == 0 ]] || fail "the unzip tree's backup exited $status"
check members "$archive" "$folder" "$data/MyBackup/Again.zip" "$restored/unzip$folder" ||
  fail "the unzip tree's members differ"
end

begin "plain copies keep every name"
task Copies source="$folder" target="$data/Copies" format=2 folders=2 media=fixed
run /B Copies.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copies)"
diff -r "$folder" "$data/Copies" >/dev/null || fail "the copies differ: $(diff -rq "$folder" "$data/Copies" | head -3)"
end

exit "$failed"
