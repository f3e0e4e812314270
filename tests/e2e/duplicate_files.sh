#!/usr/bin/env bash
# Plain-copy backups as scripts start them: "Harrowg9 /B <task>" without a display under a
# private state root. The copies must read back as the sources (diff -r), with a catalog and
# journal totals that hold sizes past 4 GiB, and exit status 0. Faults are tested in-process.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"

run() {
  env -u DISPLAY timeout 300 "$programs/Harrowg9" "$@" >/dev/null 2>"$work/stderr"
  status=$?
}

copy_task() {
  local name="$1"
  shift
  task "$name" target="$data/Copies" format=2 folders=2 media=fixed "$@"
}

begin "folder target mirrors the sources"
new_root
mkdir -p "$src/deep/er/est" "$src/empty"
printf 'nested\n' >"$src/deep/er/est/c.txt"
: >"$src/zero.dat"
# The copy of a sparse file takes its full size: left out where the disk cannot spare it.
big=0
if (( $(df --output=avail -k "$work" | tail -n 1) > 16 * 1024 * 1024 )); then
  truncate -s 5G "$src/sparse.img"
  printf 'tail' >>"$src/sparse.img"
  big=$((5368709120 + 4))
else
  echo "note: less than 16 GB free, the 5 GB file is left out"
fi
copy_task Copy "Include Empty Folder=1"
run /B Copy.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copy)"
diff -r "$src" "$data/Copies" >/dev/null || fail "the copies differ: $(diff -rq "$src" "$data/Copies" | head -3)"
total=$((6 + 1048576 + 7 + big))
[[ "$(journal Copy)" == "1 $total" ]] || fail "journal: $(journal Copy) (wanted 1 $total)"
[[ "$(head -c 19 "$data/Backup Sets/Copy/Copy.zif")" == "Harrowgleam ZIF3.00" ]] || fail "no catalog"
[[ "$(last_line Copy)" == "--- Harrowgleam Backup Completed - Backed up successfully --- "* ]] ||
  fail "last line: $(last_line Copy)"
[[ -z "$(ls -A "$data/Temp")" ]] || fail "Temp is not empty: $(ls -A "$data/Temp")"
rm -f "$src/sparse.img" "$data/Copies/sparse.img"
end

begin "a second run replaces the copies"
printf 'changed\n' >"$src/a.txt"
run /B Copy.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copy)"
cmp -s "$src/a.txt" "$data/Copies/a.txt" || fail "a.txt was not replaced"
[[ "$(journal Copy | wc -l)" == 2 ]] || fail "journal: $(journal Copy)"
end

exit $failed
