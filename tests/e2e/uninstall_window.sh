#!/usr/bin/env bash
# The uninstaller as a user meets it (run by tests/support/with-xvfb.sh): scripts/install.sh
# installs into a fresh state root, and Harrowg9 and hgmSche run from the installation. setup's
# dialog is read from the screen (the folder in POSIX form) and "&UnInstall" is pressed from the
# keyboard: both programs end, the scheduler's unit and the logon entry go, and the programs
# folder is gone within 30 s after setup ends (the registry entries are read back by
# setup_core_tests' InstalledRemoval).
set -uo pipefail
build="$(realpath "$(dirname "$1")/..")"
export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
export HOME="$HARROWGLEAM_ROOT/home" XDG_DATA_HOME="$HARROWGLEAM_ROOT/home/.local/share"
mkdir -p "$HOME"
shots="${HG_SCREENSHOT_DIR:-$HARROWGLEAM_ROOT/shots}"
mkdir -p "$shots"
pids=()
trap 'for job in "${pids[@]}"; do stop_job "$job"; done; rm -rf "$HARROWGLEAM_ROOT"' EXIT
failed=0
fail() {
  failed=1
  echo "FAIL $*"
}
source "$(dirname "$0")/screen_reading.sh"

HG_BUILD_DIR="$build" bash "$(dirname "$0")/../../scripts/install.sh" >/dev/null 2>&1 || {
  echo "FAIL install.sh"
  exit 1
}
programs="$HARROWGLEAM_ROOT/programs"
unit="$(find "$HARROWGLEAM_ROOT" -name hgmservice9.service -print -quit)"
autostart="$(find "$HARROWGLEAM_ROOT" -name harrowgleam-scheduler.desktop -print -quit)"
[[ -n "$unit" && -n "$autostart" ]] || fail "install: no unit or no autostart entry"

# Both programs run from the installation, each up once it can be asked to quit.
program="$programs/Harrowg9"
start_main_window
main_pid=$pid
pids+=("$main_pid")
"$programs/hgmSche" >/dev/null 2>&1 &
scheduler_pid=$!
pids+=("$scheduler_pid")
for _ in $(seq 1 300); do
  grep -rqs "Start Scheduler in" "$HARROWGLEAM_ROOT" && break
  kill -0 "$scheduler_pid" 2>/dev/null || break
  sleep 0.1
done
grep -rqs "Start Scheduler in" "$HARROWGLEAM_ROOT" || { echo "FAIL hgmSche did not start"; exit 1; }

"$programs/setup" >/dev/null 2>&1 &
setup_pid=$!
pids+=("$setup_pid")
pid=$setup_pid
dialog="$(first_visible_window --name '^Harrowgleam UnInstall$')"
[[ -n "$dialog" ]] || { echo "FAIL the uninstall dialog did not appear"; exit 1; }
to_corner_with_focus "$dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The folder reads as the user knows it, in POSIX form.
if shows uninstall_dialog "0 0 $WIDTH $HEIGHT" "will be uninstalled from the following folder" "/programs" &&
  ! grep -qF 'C:' <<<"$screen"; then
  echo "ok   dialog"
else
  fail "dialog: does not read as expected: $screen"
fi

# Return presses the default "&UnInstall"; the closing box, if any, is answered the same way.
xdotool key --window "$dialog" Return
for _ in $(seq 1 600); do
  kill -0 "$setup_pid" 2>/dev/null || break
  box="$(xdotool search --onlyvisible --name '^Harrowgleam UnInstall$' 2>/dev/null | grep -v "^$dialog\$" | head -n 1)"
  [[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return 2>/dev/null
  sleep 0.1
done
kill -0 "$setup_pid" 2>/dev/null && fail "setup did not end"
# A program gives up its window before its process has ended; beside a loaded suite its end and
# the detached clean-up can take some seconds.
for what in main:$main_pid scheduler:$scheduler_pid; do
  for _ in $(seq 1 300); do
    kill -0 "${what#*:}" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "${what#*:}" 2>/dev/null && fail "the ${what%:*} program still runs"
done
[[ -e "$unit" ]] && fail "the scheduler's unit stays"
[[ -e "$autostart" ]] && fail "the logon entry stays"
for _ in $(seq 1 300); do
  [[ -e "$programs" ]] || break
  sleep 0.1
done
[[ -e "$programs" ]] && fail "the programs folder stays: $(ls -A "$programs" | tr '\n' ' ')"
[[ $failed == 0 ]] && echo "ok   removal"
exit $failed
