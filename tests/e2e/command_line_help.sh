#!/usr/bin/env bash
# The programs' command lines as a user tries them in a terminal: the help of Harrowg9, hgmSche
# and hg-task, Harrowg9's version, what an unknown switch (on standard error, with the exit
# status 2) or command is told, and the uninstaller without a display
# (which says that it needs one instead of crashing). Each case: the command, its exit status and
# a text its output must hold.
set -uo pipefail
program="$(realpath "$1")"
bin="$(dirname "$program")"
source "$(dirname "$0")/fresh_install.sh"
source "$(dirname "$0")/root_processes.sh"
trap 'stop_root_processes; rm -rf "${roots[@]}"' EXIT
fresh_install "$bin"
unset DISPLAY WAYLAND_DISPLAY
failed=0

# case_of STATUS TEXT COMMAND...: COMMAND ends with STATUS and prints TEXT (standard output and
# error).
case_of() {
  local status="$1" text="$2"
  shift 2
  local output got=0
  output="$(timeout 20 "$@" 2>&1)" || got=$?
  if [[ $got != "$status" || "$output" != *"$text"* ]]; then
    failed=1
    echo "FAIL $* -> $got (wanted $status and \"$text\"): $output"
  fi
}

# refused TEXT COMMAND...: COMMAND ends at once with the help's status 2 for a command line it
# cannot carry out, TEXT on its standard error and nothing on its standard output.
refused() {
  local text="$1"
  shift
  local out err got=0
  err="$(timeout 20 "$@" 2>&1 >"$HARROWGLEAM_ROOT/refused.out")" || got=$?
  out="$(cat "$HARROWGLEAM_ROOT/refused.out")"
  if [[ $got != 2 || "$err" != *"$text"* || -n "$out" ]]; then
    failed=1
    echo "FAIL $* -> $got (wanted 2 and \"$text\" on standard error): $err / $out"
  fi
}

for help in --help -h '/?'; do
  case_of 0 "/B TASK.hgs      back up the task now" "$bin/Harrowg9" "$help"
  case_of 0 "4  a run failed or was cancelled" "$bin/Harrowg9" "$help"
  case_of 0 "-v, /v           the system scheduler" "$bin/hgmSche" "$help"
done
refused "unknown switch -x; not started (the switches are /B, /D, /Quit, /S USER, --help and --version)" "$bin/Harrowg9" -x
# A word after two dashes is a switch, never a path.
refused "Harrowg9: unknown switch --bogus; not started" "$bin/Harrowg9" --bogus
refused "hgmSche: unknown switch --bogus; not started (the switches are -s, -v and --help)" "$bin/hgmSche" --bogus
case_of 0 "Harrowgleam Version 9.2 (Build " "$bin/Harrowg9" --version
case_of 0 "(a folder is stored as folder/*.*)" "$bin/hg-task" --help
case_of 2 "hg-task: unknown command: frob (the commands are write, show and folders)" "$bin/hg-task" frob
case_of 0 "log           0 no task logs, 1 full task logs (every file named), 2 summaries" "$bin/hg-task" --help
case_of 1 "hg-task: log takes 0, 1 or 2, not 7" "$bin/hg-task" write "$HARROWGLEAM_ROOT/x.hgs" log=7
case_of 1 "setup: the uninstaller needs a display" "$bin/setup"
# A display that cannot be opened is no display.
case_of 1 "setup: the uninstaller needs a display" env DISPLAY=:97 "$bin/setup"
[[ -e "$bin/setup" && -e "$bin/Harrowg9" ]] || { failed=1; echo "FAIL setup removed programs"; }
[[ $failed == 0 ]] && echo "ok   command lines"
exit "$failed"
