#!/usr/bin/env bash
# A backup made by "Harrowg9 /B" burnt onto an emulated disc by the installed, registered disc
# writer: the archive read back through the recorder's drive letter is the same and tests whole.
# Then a task whose target is the disc, run by "Harrowg9 /B" through either back end: the archive
# is burnt, read back and cataloged, and nothing is left behind. Runs that cannot finish say what
# happened: a write-protected disc is named so, without a display nobody can put a disc in (no
# user cancelled), neither the first nor the second of a set, and a silent run never burns a
# set's next volume over the disc before. A run that may ask keeps what its unattended answer says
# it keeps: the archive that did not burn stays where the question named it, after the program
# has ended. Told to end (SIGTERM) while held in its compress, burn or catalog stage, a run ends
# cancelled, and its exit status, closing line and journal record say so alike. A set spanned over
# discs the user swaps is burnt and restored in-process (harrowg9/engine/tests/disc_burn_test.cpp).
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
# The run is held in the stage by the test root ("hold-<stage>": the ZIP engine about to start,
# the burn about to begin, the listing of the burnt disc begun), so SIGTERM meets it there; what
# was burnt stays on the disc, and nothing of the run is kept.
for stage in compress burn catalog; do
  begin "told to end at the $stage stage"
  new_root
  "$emulated_disc" insert 7 || { fail "no emulated disc"; end; continue; }
  task End media=disc 'target=\Backups\End.zip' CD/Verify=2 Burn/MD5=1 Burn/Eject=0
  touch "$HARROWGLEAM_ROOT/hold-$stage"
  env -u DISPLAY "$programs/Harrowg9" /B End.hgs >/dev/null 2>&1 &
  pid=$!
  deadline=$((SECONDS + 60))
  until program_log | grep -qF "A run is held at its $stage" || ((SECONDS > deadline)); do sleep 0.05; done
  program_log | grep -qF "A run is held at its $stage" || fail "the run was not held"
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [[ "$status" == 4 ]] || fail "exit status $status"
  [[ "$(last_line End)" == "--- Harrowgleam Backup Completed - Operation canceled --- "* ]] ||
    fail "last line: $(last_line End)"
  [[ "$(journal End | cut -d' ' -f1)" == 2 ]] || fail "journal: $(journal End)"
  [[ ! -e "$data/Backup Sets/End/End.zif" ]] || fail "a catalog was written"
  [[ -z "$(ls -A "$data/Temp" 2>/dev/null)" ]] || fail "left in Temp: $(ls -A "$data/Temp")"
  burnt="$("$emulated_disc" folder)/Backups/End.zip"
  if [[ $stage == catalog ]]; then
    unzip -tq "$burnt" >/dev/null 2>&1 || fail "the burnt archive is not whole on the disc"
  else
    [[ ! -e "$burnt" ]] || fail "burnt after all"
  fi
  end
done

# Blank DVD+R discs of 52 MiB: the 50 MiB the writers keep free on a fresh disc, and 2 MiB.
small_disc="sectors=$(((52 << 20) / 2048))"
big_source() { head -c 3145728 /dev/urandom >"$src/big.bin"; }

own_kit() { [[ $1 == own ]] && echo own; }

for back_end in server own; do
  begin "$back_end: a write-protected disc is named so"
  new_root
  "$emulated_disc" insert 6 protected $(own_kit $back_end) || fail "no emulated disc"
  task Locked media=disc 'target=\Backups\Locked.zip' Burn/Eject=0
  run /B Locked.hgs
  [[ "$status" == 4 ]] || fail "exit status $status: $(last_line Locked)"
  task_log Locked | grep -qi "write-protected" || fail "the log does not say so: $(task_log Locked | tail -5)"
  [[ $back_end == server ]] || ! task_log Locked | grep -q "Invalid disc" || fail "the kit's code is logged instead"
  end

  begin "$back_end: a burn that fails keeps the archive its logged answer keeps"
  new_root
  "$emulated_disc" insert 6 protected $(own_kit $back_end) || fail "no emulated disc"
  task Span media=disc 'target=\Backups\Span.zip' silent=0 Burn/Eject=0
  run /B Span.hgs
  [[ "$status" == 4 ]] || fail "exit status $status: $(last_line Span)"
  kept="$(task_log Span | tr -d '\r' | sed -n 's/.*Do you want to delete temp file \(.*\)? \[No\]$/\1/p')"
  if [[ -z "$kept" ]]; then
    fail "no question answered No: $(task_log Span | grep -F 'temp file')"
  else
    unzip -tq "$kept" >/dev/null 2>&1 || fail "the archive the answer kept is gone: $kept"
    task_log Span | grep -qF "Temp file kept: $kept" || fail "the log does not say where it is: $(task_log Span | tail -3)"
  fi
  end

  begin "$back_end: without a display a task that asks for its discs says nobody can put them in"
  new_root
  "$emulated_disc" insert 6 $(own_kit $back_end) && "$emulated_disc" eject || fail "no empty drive"
  task Nobody media=disc 'target=\Backups\Nobody.zip' silent=0
  run /B Nobody.hgs
  [[ "$status" == 4 ]] || fail "no disc: exit status $status: $(last_line Nobody)"
  [[ "$(last_line Nobody)" == *"No disc that the recorder can write is in the drive, and nobody is there to put one in"* ]] ||
    fail "no disc: last line: $(last_line Nobody)"
  big_source
  "$emulated_disc" insert 6 "$small_disc" $(own_kit $back_end) || fail "no emulated disc"
  task Nobody media=disc 'target=\Backups\Nobody.zip' silent=0 Burn/Eject=0
  run /B Nobody.hgs
  [[ "$status" == 4 ]] || fail "second disc: exit status $status: $(last_line Nobody)"
  # Nobody is asked about the volume left over either: the failure is the log's last word.
  [[ "$(last_line Nobody)" == *"Disc 2 of the backup set is needed, and nobody is there to put it in"* ]] ||
    fail "second disc: last line: $(last_line Nobody)"
  task_log Nobody | grep -q "canceled by user" && fail "a cancel is reported: $(task_log Nobody | grep 'canceled by user')"
  [[ -z "$(ls -A "$data/Temp")" ]] || fail "second disc: left in Temp: $(ls -A "$data/Temp")"
  end

  # Smaller than the space the writers keep free: nothing fits, and the log says so in words.
  begin "$back_end: a disc too small to take anything is named so"
  new_root
  big_source
  "$emulated_disc" insert 6 sectors=1024 $(own_kit $back_end) || fail "no emulated disc"
  task Tiny media=disc 'target=\Backups\Tiny.zip' Burn/Eject=0
  run /B Tiny.hgs
  [[ "$status" == 4 ]] || fail "exit status $status: $(last_line Tiny)"
  task_log Tiny | grep -Eqi "too small|not enough space" || fail "the log does not say so: $(task_log Tiny | tail -4)"
  end

  # Nobody changes the disc in a silent run: the second volume never goes over the first.
  begin "$back_end: a silent set larger than the disc left in the drive fails, naming the disc it needs"
  new_root
  big_source
  "$emulated_disc" insert 6 "$small_disc" $(own_kit $back_end) || fail "no emulated disc"
  task Set media=disc 'target=\Backups\Set.zip' Burn/Eject=0
  run /B Set.hgs
  [[ "$status" == 4 ]] || fail "exit status $status: $(last_line Set)"
  [[ "$(last_line Set)" == *"Disc 2 of the backup set is needed, but the drive still holds the disc before it"* ]] ||
    fail "last line: $(last_line Set)"
  [[ "$(head -c 4 "$("$emulated_disc" folder)/Backups/Set" | od -An -tx1 | tr -d ' ')" == 504b0708 ]] ||
    fail "the first volume is not on the disc: $(ls -la "$("$emulated_disc" folder)/Backups")"
  end
done

exit $failed
