#!/usr/bin/env bash
# A backup made by "Harrowg9 /B" burnt onto an emulated disc by the installed, registered disc
# writer: the archive read back through the recorder's drive letter is the same and tests whole.
set -uo pipefail
program_built="$(realpath "$1")"
burner="$(realpath "$2")"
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
exit $failed
