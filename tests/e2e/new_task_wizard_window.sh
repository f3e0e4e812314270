#!/usr/bin/env bash
# A new task made with the wizard on a display (run by tests/support/with-xvfb.sh), from the
# keyboard as a user makes it: "New Task" from the menu, the name "Docs", a folder picked in the
# folder picker, ZIP, no code, a full backup, the proposed folder, daily at 02:30; Finish, and Yes
# to backing up now. Each page's title is read back from the screen. Then the script reads as
# hg-task writes the same settings, the tree shows the task, the user scheduler's schedule holds
# its entry and the archive tests whole. The "Scheduler" dialog lists the task as scheduled, and
# Remove takes the entry out of the schedule and the schedule out of the script.
set -uo pipefail
source "$(dirname "$0")/window_test_root.sh" "$1"
for tool in xdotool import convert tesseract unzip; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/deps.sh)"; exit 1; }
done
source "$(dirname "$0")/screen_reading.sh"
source "$(dirname "$0")/window_waits.sh"

# The folder to back up lies on a drive of its own, which the folder picker lists by its label.
work="$HARROWGLEAM_ROOT/work"
mkdir -p "$work/Papers/notes" "$HARROWGLEAM_ROOT/oracle"
printf 'minutes\n' >"$work/Papers/minutes.txt"
printf 'draft\n' >"$work/Papers/notes/draft.txt"
printf 'D:\ttype=fixed\troot=%s\tlabel=Work\tserial=0000D0C5\tbus=3\tvirtual=1\n' "$work" >>"$HARROWGLEAM_ROOT/machine/drives"
script="$data/Scripts/Docs.hgs"
script_windows="C:${script//\//\\}"

key() { xdotool key --delay 80 "$@"; }

# The schedule entries of the user scheduler (the first "Count" sections) for that description:
# "Type StartTime StartDate" each.
schedule_entries() {
  local file
  file="$(find "$HARROWGLEAM_ROOT" -name main9.bsl 2>/dev/null | head -n 1)"
  [[ -n "$file" ]] || return 0
  tr -d '\r' <"$file" | WANT="$1" awk '
    /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
    { equals = index($0, "="); if (equals) values[section, substr($0, 1, equals - 1)] = substr($0, equals + 1) }
    END {
      want = ENVIRON["WANT"]
      count = values["Scheduler Info", "Count"] + 0
      for (n = 0; n < count; n++)
        if (values["Script" n, "Description"] == want) print values["Script" n, "Type"], values["Script" n, "StartTime"], values["Script" n, "StartDate"]
    }'
}

cd "$HARROWGLEAM_ROOT" || exit 1
start_main_window
tree="0 $((40 + ribbon)) 300 80"

# "New Task": the key tips of the Backup tab's "New" button.
open_new_task_wizard

on_page start "Select Backup Media"
xdotool type --delay 60 Docs
key alt+n

on_page sources "What files and folders"
# Include subfolders, then back to "Select Folders..." three controls before it.
key alt+i shift+Tab shift+Tab shift+Tab space
picker="$(visible_window "Multiple Folders Selection")"
if [[ -z "$picker" ]]; then
  fail "sources: no folder picker"
else
  # The picker's tree lists the places, the "Work" drive last by its label and no drive letter:
  # End goes to it, Right opens it, Right again goes to its first folder, ticked with the space
  # bar, and Return for OK.
  # Keys sent before the picker has drawn itself can come before it puts the focus on its tree.
  shows picker-drawn "$(region_of "$picker")" "Browse" || fail "the picker reads: $screen"
  xdotool windowfocus --sync "$picker" 2>/dev/null
  key Home End Right Right
  shows picker "$(region_of "$picker")" "Home" "Work" "Papers" || fail "sources: the picker reads: $screen"
  grep -qE '(^|[[:space:]])[A-Z]:([[:space:]]|$)' <<<"$screen" && fail "sources: the picker shows a drive letter: $screen"
  key space Return
fi
shows sources "$wizard_region" "Papers" || fail "sources: the list reads: $screen"
xdotool windowfocus --sync "$wizard" 2>/dev/null
key alt+n

zip_without_code f

on_page destination "Where do you want to save"
key alt+n
if box="$(box_window)"; then
  shows destination-box "$(region_of "$box")" "Docs.zip" "Is it" || fail "destination: the box reads: $screen"
  press_return "$box"
else
  fail "destination: no box naming the backup file"
fi

# The box ticked, "Daily" from the list, 02:30 typed into the time four controls on and
# tomorrow into the starting date after it. (From today on, the scheduler would run the task at
# once: today's 02:30 has passed.)
on_page schedule "When and how often"
xdotool windowfocus --sync "$wizard" 2>/dev/null
key alt+s Tab space Down Return Tab Tab Tab Tab Home
xdotool type --delay 80 023000
key Tab
tomorrow="$(date -d tomorrow +%m/%d/%Y)"
xdotool type --delay 80 "$tomorrow"
key Tab
shows schedule "$wizard_region" "Daily" "Every" "02:30" "$tomorrow" || fail "schedule: the page reads: $screen"
key alt+n

on_page summary "change your backup options"
shows summary "$wizard_region" "Docs" "Papers" "Full Backup" || fail "summary: the list reads: $screen"
key alt+f
[[ $failed == 0 ]] && echo "ok   wizard"

# Back up now? Yes; the run asks before it writes and says where the backup went.
if box="$(box_window)"; then
  shows question "$(region_of "$box")" "Do you want to back up files to" "Docs.zip" ||
    fail "question: the box reads: $screen"
  [[ -f "$script" ]] || fail "question: the script was not written before the question"
  press_return "$box"
  if box="$(box_window)"; then
    [[ ! -e "$data/MyBackup/Docs.zip" ]] || fail "run: the archive was written before the confirmation"
    press_return "$box"
    if box="$(box_window)"; then
      [[ -f "$data/MyBackup/Docs.zip" ]] || fail "run: the closing box came before the archive"
      press_return "$box"
    else
      fail "run: no box saying where the backup went"
    fi
  else
    fail "run: no confirmation box"
  fi
else
  fail "no question whether to back up now"
fi
unzip -tq "$data/MyBackup/Docs.zip" >/dev/null 2>&1 || fail "run: unzip -t fails on the archive"
[[ $failed == 0 ]] && echo "ok   run"

# The script holds what hg-task writes for the same settings.
"$bin/hg-task" write "$HARROWGLEAM_ROOT/oracle/Docs.hgs" source="$work/Papers" target="$data/MyBackup/Docs.zip" \
  subfolders=1 format=0 type=0 >/dev/null
written="$("$bin/hg-task" show "$script" 2>&1)"
[[ "$written" == *"source=$work/Papers/*.*"* ]] || fail "script: hg-task shows: $written"
[[ "$written" == "$("$bin/hg-task" show "$HARROWGLEAM_ROOT/oracle/Docs.hgs" 2>&1)" ]] ||
  fail "script: differs from hg-task's: $(diff <(echo "$written") <("$bin/hg-task" show "$HARROWGLEAM_ROOT/oracle/Docs.hgs"))"
shows tree "$tree" "Docs" || fail "tree: reads: $screen"
entries="$(schedule_entries "$script_windows")"
if [[ "$(wc -l <<<"$entries")" != 1 || -z "$entries" ]]; then
  fail "schedule: the entries for $script_windows are: '$entries'"
else
  read -r type start first_day <<<"$entries"
  [[ $type == 1 ]] || fail "schedule: type $type"
  [[ "$(date -d "@$start" +%H:%M)" == 02:30 ]] || fail "schedule: starts at $(date -d "@$start" +%H:%M)"
  [[ "$(date -d "@$first_day" +%m/%d/%Y)" == "$tomorrow" ]] || fail "schedule: first day $(date -d "@$first_day")"
fi
[[ $failed == 0 ]] && echo "ok   task"

# "Show Scheduler" by the key tips of the Backup tab; the task's row is chosen and its schedule
# removed.
xdotool windowfocus --sync "$window" 2>/dev/null
key alt b o
scheduler="$(visible_window Scheduler)" || { echo "FAIL the Scheduler dialog did not open"; exit 1; }
# The list's header and first row (Docs comes first), and the buttons' column at the right: the
# whole dialog's readings took ten seconds each on a busy machine.
read -r x y w _ <<<"$(region_of "$scheduler")"
listed="$x $y $((w - 120)) 70"
buttons="$((x + w - 130)) $y 130 160"
shows scheduler "$listed" "Docs" "Yes" "Run Daily" || fail "scheduler: the list reads: $screen"
point="$(word_at scheduler-row "$listed" Docs)"
xdotool mousemove ${point:-0 0} click 1
point="$(word_at scheduler-buttons "$buttons" Remove)"
[[ -n "$point" ]] || fail "scheduler: no Remove button"
xdotool mousemove ${point:-0 0} click 1
for _ in $(seq 1 100); do
  [[ -z "$(schedule_entries "$script_windows")" ]] && break
  sleep 0.1
done
[[ -z "$(schedule_entries "$script_windows")" ]] || fail "remove: the schedule still holds the entry"
# The row is filled again from the script: the task stays, unscheduled.
for _ in $(seq 1 20); do
  screen="$(read_region scheduler-removed "$listed")"
  [[ "$screen" == *Docs* && "$screen" != *Yes* && "$screen" != *"Run Daily"* ]] && break
  sleep 0.2
done
[[ "$screen" == *Docs* && "$screen" != *Yes* && "$screen" != *"Run Daily"* ]] ||
  fail "remove: the list reads: $(tr '\n' ' ' <<<"$screen")"
xdotool windowfocus --sync "$scheduler" 2>/dev/null
key Escape
[[ $failed == 0 ]] && echo "ok   scheduler"
exit "$failed"
