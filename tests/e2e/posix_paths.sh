#!/usr/bin/env bash
# What a user reads of an installation and of a task written before paths were shown in POSIX
# form, without a display: scripts/install.sh and hg-install name the installed folders in POSIX
# form, and a task script as the program wrote it before (tests/e2e/data/Legacy.hgs, written by
# "hg-task write Legacy.hgs 'source=D:\src' 'target=D:\MyBackup\Legacy.zip' silent=1" with D:
# declared over a folder) still loads and runs where D: is declared over this test's folder.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"

begin "install.sh and hg-install name the folders in POSIX form"
root="$work/again"
HARROWGLEAM_ROOT="$root" HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" \
  HG_BUILD_DIR="$(dirname "$(dirname "$program_built")")" \
  "$(dirname "$0")/../../scripts/install.sh" >"$work/install.out" 2>"$work/install.err" || fail "install.sh failed"
[[ "$(cat "$work/install.out")" == "$root/programs/Harrowg9" ]] || fail "install.sh printed: $(cat "$work/install.out")"
grep -qxF "Installed Path: $root/programs" "$work/install.err" || fail "install.sh relays: $(cat "$work/install.err")"
grep -q '^Data folders under: /' "$work/install.err" || fail "install.sh relays: $(cat "$work/install.err")"
if grep -E '^(Installed Path|Data folders under):' "$work/install.err" | grep -q '\\'; then
  fail "a Windows-form path: $(cat "$work/install.err")"
fi
end

begin "a task script written before still loads and runs"
new_root
old="$HARROWGLEAM_ROOT/old"
mkdir -p "$old/src/sub" "$data/Backup Sets/Legacy"
cp "$src/a.txt" "$old/src/a.txt"
cp "$src/sub/b.bin" "$old/src/sub/b.bin"
printf 'D:\ttype=fixed\troot=%s\tlabel=Old\tserial=0000D0C5\tbus=3\tvirtual=1\n' "$old" >>"$HARROWGLEAM_ROOT/machine/drives"
cp "$(dirname "$0")/data/Legacy.hgs" "$scripts/Legacy.hgs"
shown="$("$programs/hg-task" show "$scripts/Legacy.hgs" 2>&1)"
[[ "$shown" == *"source=$old/src/*.*"* && "$shown" == *"target=$old/MyBackup/Legacy.zip"* ]] ||
  fail "hg-task shows: $shown"
run /B Legacy.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Legacy)"
unzip -tq "$old/MyBackup/Legacy.zip" >/dev/null 2>&1 || fail "no whole archive where the script says"
[[ "$(journal Legacy | cut -d' ' -f1)" == 1 ]] || fail "journal: $(journal Legacy)"
end

exit $failed
