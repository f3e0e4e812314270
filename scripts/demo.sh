#!/usr/bin/env bash
# The demo run of ./run.sh without a display: once, a demo folder beside the data folders and a
# silent task "Demo" that backs it up into the Backup Folder Path with a log; then one backup of
# it with "Harrowg9 /B". Prints where the archive, its catalog and the task log are, and exits
# with the run's status (0 backed up, 3 incomplete, 4 failed; 1 and 2 when the program could not
# start).
#   scripts/demo.sh INSTALLED_HARROWG9
set -euo pipefail
program="$1"
bin="$(dirname "$program")"

folders="$("$bin/hg-task" folders)"
folder() { sed -n "s/^$1=//p" <<<"$folders"; }
backup_folder="$(folder "Backup Folder Path")"
sets="$(folder "Backup Set Path")"
scripts="$(folder "Script Folder Path")"
logs="$(folder "Log Folder Path")"
demo="$(dirname "$backup_folder")/Demo"

if [[ ! -d "$demo" ]]; then
  mkdir -p "$demo/Letters" "$demo/Numbers"
  printf 'Harrowgleam 9 backs up this folder as the task "Demo".\n' >"$demo/Readme.txt"
  for letter in a b c d e; do printf 'Letter %s\n' "$letter" >"$demo/Letters/$letter.txt"; done
  seq 1 20000 >"$demo/Numbers/numbers.txt"
fi
if [[ ! -f "$scripts/Demo.hgs" ]]; then
  "$bin/hg-task" write "$scripts/Demo.hgs" source="$demo" subfolders=1 target="$backup_folder/Demo.zip" silent=1 log=2
fi

status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" /B Demo.hgs || status=$?
echo "Archive: $backup_folder/Demo.zip"
echo "Catalog: $sets/Demo/Demo.zif"
echo "Log:     $logs/Demo.log"
exit "$status"
