#!/usr/bin/env bash
# A backup made by "Harrowg9 /B" burnt onto an emulated disc by the installed, registered disc
# writer: the archive read back through the recorder's drive letter is the same and tests whole.
# Then a task whose target is the disc, run by "Harrowg9 /B" through either back end: the archive
# is burnt, read back and cataloged, and nothing is left behind.
set -uo pipefail
program_built="$(realpath "$1")"
burner="$(realpath "$2")"
emulated_disc="$(realpath "$3")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"
begin "disc writer burn"

new_root
task Docs
env -u DISPLAY timeout 120 "$programs/Harrowg9" /B Docs.hgs >/dev/null 2>&1 || fail "backup exit status $?"
archive="$data/MyBackup/Docs.zip"
[[ -f "$archive" ]] || fail "no archive"
cp "$archive" "$work/Docs.zip"
for media in 7 2; do  # DVD+RW, CD-R, each in a fresh installation's state
  new_root
  letter_root="$(timeout 120 "$burner" "$media" "$work/Docs.zip")" || { fail "media $media: burn"; continue; }
  [[ "$(md5sum <"$letter_root/Docs.zip")" == "$(md5sum <"$work/Docs.zip")" ]] || fail "media $media: MD5 differs"
  unzip -tq "$letter_root/Docs.zip" >/dev/null 2>&1 || fail "media $media: unzip -t fails"
done
end

for back_end in server own; do
  begin "disc target through the $back_end back end"
  new_root
  "$emulated_disc" insert 7 $([[ $back_end == own ]] && echo own) || { fail "no emulated disc"; end; continue; }
  task Disc media=disc 'target=\Backups\Disc.zip' CD/Verify=2 Burn/MD5=1 Burn/Eject=0
  run /B Disc.hgs
  [[ "$status" == 0 ]] || fail "exit status $status: $(last_line Disc)"
  burnt="$("$emulated_disc" folder)/Backups/Disc.zip"
  [[ -f "$burnt" ]] || fail "nothing on the disc: $(last_line Disc)"
  unzip -tq "$burnt" >/dev/null 2>&1 || fail "unzip -t fails"
  [[ "$(unzip -Z1 "$burnt" | grep -v '/$' | sed 's|.*/src/||' | sort | tr '\n' ' ')" == "a.txt sub/b.bin " ]] ||
    fail "members: $(unzip -Z1 "$burnt" | tr '\n' ' ')"
  [[ "$(journal Disc | cut -d' ' -f1)" == 1 ]] || fail "journal: $(journal Disc)"
  [[ "$(head -c 19 "$data/Backup Sets/Disc/Disc.zif")" == "Harrowgleam ZIF3.00" ]] || fail "no catalog"
  [[ "$(last_line Disc)" == "--- Harrowgleam Backup Completed - Backed up successfully --- "* ]] ||
    fail "last line: $(last_line Disc)"
  [[ -z "$(ls -A "$data/Temp")" ]] || fail "the local archive stays: $(ls -A "$data/Temp")"
  # The kit reads the disc back itself and says so in the task log.
  [[ $back_end == server ]] || task_log Disc | grep -q '^Verify done\.' || fail "the kit did not read the disc back"
  end
done
exit $failed
