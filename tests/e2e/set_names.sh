#!/usr/bin/env bash
# A backup set keeps one name per file and what each file is. Two files that would take one name
# (no folder names, or names relative to two sources) are never stored as one: the second is left
# out and named with its reason, and the run exits 3, in an archive and in plain copies. A file
# that overlapping sources reach (a folder, its subfolder, one of its files) is stored and
# counted once. In a default task (no empty folders) the folders whose modes no restore would
# make (0700, 0711, 1777) keep entries of their own, counted as folders: they and a file of mode
# 0000 come back with their modes from our restore (all members in one call, and one a call) and
# from unzip; a plain copy of a 0711 folder stays 0711.
set -uo pipefail
program_built="$(realpath "$1")"
restore="$(realpath "$2")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"
command -v unzip >/dev/null || { echo "FAIL unzip is not installed (scripts/deps.sh)"; exit 1; }

# catalog NAME: "entries folders" of the task's catalog.
catalog() {
  /usr/bin/python3 - "$data/Backup Sets/$1/$1.zif" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
print(*struct.unpack_from('<ii', data, 19 + 2048))
EOF
}

# pair_row NAME FORMAT FOLDERS SOURCES: a/readme.txt and b/readme.txt, backed up from the source
# folder ("one") or from a and b ("two"). The readme.txt the backup kept is the one whose twin the
# log names as left out.
pair_row() {
  local row="$1" format="$2" folders="$3" sources="$4"
  begin "$row"
  new_root
  mkdir -p "$src/a" "$src/b"
  echo A >"$src/a/readme.txt"
  echo B >"$src/b/readme.txt"
  local target="$data/MyBackup/Pair.zip" chosen=()
  [[ "$format" == 2 ]] && target="$data/Copies"
  [[ "$sources" == two ]] && chosen=(source="$src/a" source="$src/b")
  task Pair target="$target" format="$format" folders="$folders" media=fixed "${chosen[@]}"
  run /B Pair.hgs
  [[ "$status" == 3 ]] || fail "exit status $status: $(last_line Pair)"
  local kept
  if [[ "$format" == 2 ]]; then
    kept="$(cat "$data/Copies/readme.txt" 2>/dev/null)"
  else
    [[ "$(unzip -Z1 "$target" | grep -c 'readme\.txt$')" == 1 ]] || fail "members: $(unzip -Z1 "$target" | tr '\n' ' ')"
    kept="$(unzip -p "$target" readme.txt 2>/dev/null)"
  fi
  local other=b
  [[ "$kept" == B ]] && other=a
  [[ "$kept" == [AB] ]] || fail "readme.txt holds '$kept'"
  task_log Pair | grep -qF "$src/$other/readme.txt [Name taken]" || fail "the file left out is not named in the log"
  end
}

pair_row "no folder names: two files of one name in an archive" 0 0 one
pair_row "names relative to two sources: two files of one name in an archive" 0 2 two
pair_row "no folder names: two files of one name in plain copies" 2 0 one

begin "overlapping sources store and count each file once"
new_root
task Over source="$src" source="$src/sub" source="$src/a.txt"
run /B Over.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Over)"
members="$(unzip -Z1 "$data/MyBackup/Over.zip")"
[[ "$(wc -l <<<"$members")" == 2 && -z "$(sort <<<"$members" | uniq -d)" ]] ||
  fail "members: $(tr '\n' ' ' <<<"$members")"
task_log Over | grep -qF "Backup file count: 2" || fail "the log counts: $(task_log Over | grep -F 'file count')"
[[ "$(catalog Over)" == "2 0" ]] || fail "the catalog counts $(catalog Over)"
[[ "$(journal Over)" == "1 1048582" ]] || fail "the journal records $(journal Over)"
end

begin "folder modes and a file of mode 0000 come back in a default task"
new_root
chmod 0755 "$src/sub"
for mode in 0700 0711 1777; do
  mkdir "$src/p$mode"
  echo "in $mode" >"$src/p$mode/in.txt"
  chmod "$mode" "$src/p$mode"
done
echo nobody >"$src/zero"
chmod 0000 "$src/zero"
task Modes
run /B Modes.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Modes)"
[[ "$(catalog Modes)" == "9 3" ]] || fail "the catalog counts $(catalog Modes)"
archive="$data/MyBackup/Modes.zip"
"$restore" "$archive" "$work/ours-all" >/dev/null 2>&1 || fail "our restore of all members failed"
"$restore" "$archive" "$work/ours-entries" --entries >/dev/null 2>&1 || fail "our restore one member a call failed"
# -K: unzip keeps the sticky bit only when asked.
unzip -K -q "$archive" -d "$work/unzip" >/dev/null 2>&1 || fail "unzip failed"
for tool in ours-all ours-entries unzip; do
  for row in p0700:700 p0711:711 p1777:1777 zero:0 sub:755; do
    path="$work/$tool$src/${row%%:*}"
    [[ "$(stat -c %a "$path" 2>&1)" == "${row#*:}" ]] || fail "$tool: ${row%%:*} came back $(stat -c %a "$path" 2>&1)"
  done
  [[ "$(cat "$work/$tool$src/p0711/in.txt" 2>&1)" == "in 0711" ]] || fail "$tool: p0711/in.txt"
done
end

begin "a plain copy keeps a folder passable as its source is"
task Copies target="$data/Copies" format=2 folders=2 media=fixed
run /B Copies.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copies)"
for row in p0711:711 p0700:700 p1777:700 sub:700; do
  path="$data/Copies/${row%%:*}"
  [[ "$(stat -c %a "$path" 2>&1)" == "${row#*:}" ]] || fail "${row%%:*} was copied as $(stat -c %a "$path" 2>&1)"
done
end

exit "$failed"
