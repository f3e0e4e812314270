#!/usr/bin/env bash
# No user reaches another user's tasks or root, tried as a hostile local user would. As root the
# programs are installed by scripts/install.sh under a private state root and the system
# scheduler is started from there; then user nobody (setpriv --reuid=65534 --regid=65534
# --clear-groups) tries to replace the installed programs, to write the system scheduler's queue,
# to end it, to forge requests for root's task and to squat a runtime folder: each is refused,
# nothing runs, and the log names uid 65534. Nobody's own schedule still runs its task as nobody
# (the archive and the task log are nobody's), and a failed run of nobody's is told in nobody's
# own log and not marked as run. Nobody cannot take a runtime folder first (root's nor another
# user's), hold the drive table's lock, forge lines of the scheduler's log or hold other users'
# requests up with idle connections. Last, a table of every shared-memory object, socket, FIFO and
# lock the programs made while they ran, with its mode.
# Arguments: the built Harrowg9, hg_trust_probe and hg_drive_probe. Needs root (exit 77: skipped).
set -uo pipefail
program_built="$(realpath "$1")"
probe="$(realpath "$2")"
drive_probe="$(realpath "$3")"
if [[ "$(id -u)" != 0 ]] || ! command -v setpriv >/dev/null 2>&1; then
  echo "needs root and setpriv to act as user nobody"
  [[ "${CI:-}" == true ]] && exit 1
  exit 77
fi
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR
source "$(dirname "$0")/root_processes.sh"
build_bin="$(dirname "$program_built")"
work="$(mktemp -d)"
chmod 0755 "$work"
roots=()
cleanup() {
  for root in "${roots[@]}"; do HARROWGLEAM_ROOT="$root" stop_root_processes; done
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/case_report.sh"

# wait_for SECONDS COMMAND...: true once the command succeeds within the time.
wait_for() {
  local limit=$(($(date +%s) + $1))
  shift
  until "$@"; do
    (($(date +%s) >= limit)) && return 1
    sleep 0.1
  done
}

# A mode others than the owner may write (group or others' write bit).
writable_by_others() { (((8#$(stat -c %a "$1") & 8#022) != 0)); }

export HARROWGLEAM_ROOT="$work/root"
roots+=("$HARROWGLEAM_ROOT")
mkdir -m 0755 "$HARROWGLEAM_ROOT"
export HOME="$HARROWGLEAM_ROOT/home"
mkdir -p "$HOME"
# Nobody's own part of the state root, as a user's home is theirs.
nobody_root="$HARROWGLEAM_ROOT/users/65534"
mkdir -p "$nobody_root"
chown 65534:65534 "$nobody_root"
chmod 0700 "$nobody_root"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$nobody_root/home" "$@"; }

HG_BUILD_DIR="$(dirname "$build_bin")" "$(dirname "$0")/../../scripts/install.sh" >/dev/null 2>"$work/install.err" ||
  { echo "FAIL install.sh: $(cat "$work/install.err")"; exit 1; }
programs="$HARROWGLEAM_ROOT/programs"
unit="$HARROWGLEAM_ROOT/machine/hgmservice9.service"
system_log="$HARROWGLEAM_ROOT/machine/hgmsche9s.log"
schedule="$HARROWGLEAM_ROOT/machine/main9s.bsl"

begin "nobody cannot replace the installed programs"
for path in "$programs" "$programs/hgmSche" "$programs/Harrowg9" "$programs/lanvik32.so"; do
  [[ "$(stat -c %u "$path")" == 0 ]] || fail "$path is not root's"
  writable_by_others "$path" && fail "$path may be written by others"
done
as_nobody cp /bin/true "$programs/hgmSche" 2>/dev/null && fail "nobody overwrote hgmSche"
as_nobody sh -c "cp /bin/true '$nobody_root/hgmSche' && mv -f '$nobody_root/hgmSche' '$programs/hgmSche'" 2>/dev/null &&
  fail "nobody put another hgmSche in its place"
cmp -s "$programs/hgmSche" "$build_bin/hgmSche" || fail "the installed hgmSche changed"
grep -qxF "ExecStart=\"$programs/hgmSche\" -v" "$unit" || fail "unit: $(cat "$unit" 2>/dev/null)"
end

begin "no unit makes root run programs another user may change"
# The service program in a folder of its own, beside a main program that another user may change.
theirs="$work/theirs"
mkdir "$theirs"
cp -a "$programs/HGMService9" "$theirs/"
echo stand-in >"$theirs/Harrowg9"
for damage in owner mode; do
  chown -R root:root "$theirs"
  chmod 0755 "$theirs"
  [[ $damage == owner ]] && chown 65534:65534 "$theirs/Harrowg9"
  [[ $damage == mode ]] && chmod 0777 "$theirs"
  rm -f "$unit"
  "$theirs/HGMService9" -i >/dev/null 2>"$work/service.err" && fail "$damage: HGMService9 -i succeeded"
  expected="$theirs/Harrowg9 belongs to uid 65534"
  [[ $damage == mode ]] && expected="$theirs may be written by others than uid 0"
  grep -qF "$expected" "$work/service.err" || fail "$damage: $(cat "$work/service.err")"
  [[ -e "$unit" ]] && fail "$damage: a unit was written"
done
"$programs/HGMService9" -i 2>"$work/service.err" || fail "the root-owned install: $(cat "$work/service.err")"
end

# kind_of PATH TYPE: what the programs use the file for.
kind_of() {
  case "$2" in
    s) echo socket ;;
    p) echo FIFO ;;
    d) echo folder ;;
    *)
      case "$(basename "$1")" in
        *.lock) echo lock ;;
        *.m.*) echo "shared memory (mutex)" ;;
        *.e.*) echo "shared memory (event)" ;;
        *.f.*) echo "shared memory (mapping)" ;;
        *) echo file ;;
      esac
      ;;
  esac
}
# The runtime folders whole (/tmp's stand-in, the machine's, users' own); sockets, FIFOs and lock
# files wherever else they are.
objects() {
  local runtime=("$HARROWGLEAM_ROOT/machine-run")
  [[ -d "$HARROWGLEAM_ROOT/run" ]] && runtime+=("$HARROWGLEAM_ROOT/run")
  for folder in "$HARROWGLEAM_ROOT"/users/*/run-*; do [[ -d "$folder" ]] && runtime+=("$folder"); done
  find "${runtime[@]}" -printf '%y %m %u %p\n'
  find "$HARROWGLEAM_ROOT" \( -path "$HARROWGLEAM_ROOT/run" -o -path "$HARROWGLEAM_ROOT/machine-run" \
    -o -path "$HARROWGLEAM_ROOT/users/*/run-*" \) -prune -o \( -type s -o -type p -o -name '*.lock' \) -printf '%y %m %u %p\n'
}
# What exists while the programs run, gathered until the table is printed: objects come and go.
sample_objects() {
  while :; do
    objects >>"$work/objects"
    sleep 0.05
  done 2>/dev/null
}
sample_objects &
sampler=$!

# The system scheduler, and root's user scheduler beside it, from the installed programs.
"$programs/hgmSche" -v >/dev/null 2>&1 &
"$programs/hgmSche" -s >/dev/null 2>&1 &
wait_for 30 test -S "$HARROWGLEAM_ROOT/machine-run/hgmscheduler9s.sock" || { echo "FAIL no system scheduler"; exit 1; }
wait_for 30 test -S "$HARROWGLEAM_ROOT/machine-run/root/hgmscheduler9.sock" || { echo "FAIL no user scheduler"; exit 1; }

begin "nobody cannot write the system scheduler's queue or end it"
out="$(as_nobody "$probe" queue HGM9SenS)" && fail "nobody wrote a queue HGM9SenS: $out"
as_nobody ls "$HARROWGLEAM_ROOT/machine-run/root" >/dev/null 2>&1 && fail "nobody reads root's runtime folder"
out="$(as_nobody "$probe" text HGMScheduler9S /Quit)"
[[ "$out" == "answer 0 error 0" ]] || fail "/Quit: $out"
out="$(as_nobody "$probe" text HGMScheduler9 /Quit)" && fail "nobody reached root's user scheduler: $out"
grep -qF "/Quit of uid 65534 refused" "$system_log" || fail "no log line names uid 65534"
end

begin "nobody cannot forge a request for root's task"
root_script="$HARROWGLEAM_ROOT/data/Scripts/RootTask.hgs"
"$programs/hg-install" >/dev/null 2>&1
mkdir -p "$HARROWGLEAM_ROOT/src" && echo secret >"$HARROWGLEAM_ROOT/src/a.txt"
"$programs/hg-task" write "$root_script" source="$HARROWGLEAM_ROOT/src" target="$work/stolen/RootTask.zip" type=0 \
  versions=0 format=0 folders=1 subfolders=1 silent=1 log=1 >/dev/null || fail "hg-task"
for owner in root nobody; do
  out="$(as_nobody "$probe" request HGMScheduler9S add "$owner" "$root_script")"
  [[ "$out" == "answer 0 error 0" ]] || fail "as $owner: $out"
done
grep -qF "Schedule request of uid 65534 (Harrowgleamroot) for " "$system_log" ||
  fail "no refusal names uid 65534 for root's key"
grep -qF "refused: the owner key names root, not the asking user nobody" "$system_log" || fail "no refusal of root's key"
grep -qF "refused: the task-script file is missing or not nobody's" "$system_log" || fail "no refusal of root's file"
grep -qsF "RootTask" "$schedule" && fail "root's task is in the schedule"
end

begin "root's own backup runs as root"
"$programs/hg-task" write "$HARROWGLEAM_ROOT/data/Scripts/Own.hgs" source="$HARROWGLEAM_ROOT/src" \
  target="$HARROWGLEAM_ROOT/data/MyBackup/Own.zip" type=0 versions=0 format=0 folders=1 subfolders=1 silent=1 log=1 \
  >/dev/null || fail "hg-task"
timeout 120 "$programs/Harrowg9" /B Own.hgs >/dev/null 2>"$work/own.err" || fail "Harrowg9 /B: $(cat "$work/own.err")"
[[ "$(stat -c %u "$HARROWGLEAM_ROOT/data/MyBackup/Own.zip" 2>/dev/null)" == 0 ]] || fail "no archive of root's"
end

begin "nobody's own schedule runs its task as nobody"
as_nobody "$programs/hg-install" >/dev/null 2>&1
nobody_data="$nobody_root/data"
as_nobody mkdir -p "$nobody_root/src"
as_nobody sh -c "echo mine >'$nobody_root/src/a.txt'"
as_nobody "$programs/hg-task" write "$nobody_data/Scripts/Mine.hgs" source="$nobody_root/src" \
  target="$nobody_data/MyBackup/Mine.zip" type=0 versions=0 format=0 folders=1 subfolders=1 silent=1 log=1 >/dev/null ||
  fail "hg-task as nobody"
out="$(as_nobody "$probe" request HGMScheduler9S add nobody "$nobody_data/Scripts/Mine.hgs")"
[[ "$out" == "answer 1 error 0" ]] || fail "the request: $out"
# The next case's failing task is asked for now too: a request is due from the next whole minute,
# so both run after the one wait.
fails_script="$nobody_data/Scripts/Fails.hgs"
# Its target lies where nobody may not write: the run fails.
as_nobody "$programs/hg-task" write "$fails_script" source="$nobody_root/src" target="$HARROWGLEAM_ROOT/data/Fails.zip" \
  type=0 versions=0 format=0 folders=1 subfolders=1 silent=1 log=1 >/dev/null || fail "hg-task as nobody"
fails_request="$(as_nobody "$probe" request HGMScheduler9S add nobody "$fails_script")"
wait_for 90 test -f "$nobody_data/MyBackup/Mine.zip" || fail "no archive; $(tail -n 5 "$system_log")"
[[ "$(stat -c %u "$nobody_data/MyBackup/Mine.zip" 2>/dev/null)" == 65534 ]] || fail "the archive is not nobody's"
[[ "$(stat -c %u "$nobody_data/Logs/Mine.log" 2>/dev/null)" == 65534 ]] || fail "the task log is not nobody's"
grep -qF "Backup nobody " "$system_log" || fail "no start line"
end

begin "a failed run of nobody's is told to nobody and not marked as run"
[[ "$fails_request" == "answer 1 error 0" ]] || fail "the request: $fails_request"
line="Backup nobody $fails_script failed: "
wait_for 90 grep -qF "$line" "$system_log" || fail "no failure in the scheduler's log; $(tail -n 5 "$system_log")"
user_log="$HARROWGLEAM_ROOT/machine/users/nobody/hgmsche9s.log"
grep -qF "$line" "$user_log" 2>/dev/null || fail "no failure in nobody's log"
[[ "$(stat -c '%u %a' "$user_log" 2>/dev/null)" == "65534 600" ]] || fail "nobody's log: $(stat -c '%u %a' "$user_log")"
as_nobody cat "$user_log" >/dev/null || fail "nobody cannot read its log"
never="$(date -d '1980-01-01 00:00' +%s)"
last_run() {
  /usr/bin/python3 - "$schedule" "$fails_script" <<'EOF'
import sys
text = open(sys.argv[1], encoding='latin-1').read().replace('\r', '')
path = 'C:' + sys.argv[2].replace('/', '\\')
for section in text.split('\n['):
    lines = dict(line.split('=', 1) for line in section.split('\n') if '=' in line)
    if lines.get('Description') == path:
        print(lines.get('LastRun', ''))
EOF
}
# The scheduler logs the failure first and stores the restored time on its next pass.
last_run_is_never() { [[ "$(last_run)" == "$never" ]]; }
wait_for 30 last_run_is_never || fail "LastRun is $(last_run), not $never"
end

begin "root's runtime folder is in no folder another user may add to"
# Nobody makes root's name in /tmp's stand-in first: root's programs never look there.
squat="$work/squat"
roots+=("$squat")
mkdir -m 0755 "$squat"
mkdir -m 1777 "$squat/run"
as_nobody mkdir -m 0777 "$squat/run/harrowgleam-0"
HARROWGLEAM_ROOT="$squat" "$programs/hgmSche" -v >/dev/null 2>"$work/squat.err" &
squatted_scheduler=$!
wait_for 30 test -S "$squat/machine-run/hgmscheduler9s.sock" || fail "no system scheduler: $(cat "$work/squat.err")"
[[ "$(stat -c '%u %a' "$squat/machine-run/root" 2>/dev/null)" == "0 700" ]] ||
  fail "root's runtime folder: $(stat -c '%u %a' "$squat/machine-run/root" 2>&1)"
[[ -z "$(ls -A "$squat/run/harrowgleam-0")" ]] || fail "root used nobody's folder: $(ls -A "$squat/run/harrowgleam-0")"
out="$(HARROWGLEAM_ROOT="$squat" "$probe" text HGMScheduler9S /Quit)"
[[ "$out" == "answer 1 error 0" ]] || fail "/Quit: $out"
wait "$squatted_scheduler"
end

begin "a start refused for its runtime folder ends with a failure"
# Only root could spoil its own folder; a service manager restarts a scheduler that failed.
chown 65534:65534 "$squat/machine-run/root"
HARROWGLEAM_ROOT="$squat" timeout 60 "$programs/hgmSche" -v >/dev/null 2>"$work/squat.err"
status=$?
[[ $status == 1 ]] || fail "hgmSche -v ended with $status"
grep -qF "The runtime folder $squat/machine-run/root cannot be used ($squat/machine-run/root belongs to uid 65534" \
  "$work/squat.err" || fail "hgmSche: $(cat "$work/squat.err")"
HARROWGLEAM_ROOT="$squat" timeout 60 "$programs/Harrowg9" /B Any.hgs >/dev/null 2>"$work/squat.err"
status=$?
[[ $status == 1 ]] || fail "Harrowg9 ended with $status"
grep -qF "belongs to uid 65534" "$work/squat.err" || fail "Harrowg9: $(cat "$work/squat.err")"
[[ -z "$(ls -A "$squat/machine-run/root")" ]] || fail "root used the folder: $(ls -A "$squat/machine-run/root")"
end

begin "another user's runtime folder cannot be taken first"
# Root makes nobody's name in /tmp's stand-in first; nobody's runtime folder lies in its own state.
mkdir -m 0777 "$squat/run/harrowgleam-65534"
mkdir -p "$squat/users/65534"
chown 65534:65534 "$squat/users/65534"
chmod 0700 "$squat/users/65534"
nobody_runtime="$squat/users/65534/run-$(uname -n)"
HARROWGLEAM_ROOT="$squat" as_nobody "$programs/hgmSche" -s >/dev/null 2>"$work/squat.err" &
nobody_scheduler=$!
wait_for 30 test -S "$nobody_runtime/hgmscheduler9.sock" || fail "no scheduler of nobody's: $(cat "$work/squat.err")"
[[ "$(stat -c '%u %a' "$nobody_runtime" 2>/dev/null)" == "65534 700" ]] ||
  fail "nobody's runtime folder: $(stat -c '%u %a' "$nobody_runtime" 2>&1)"
out="$(HARROWGLEAM_ROOT="$squat" as_nobody "$probe" text HGMScheduler9 /Quit)"
[[ "$out" == "answer 1 error 0" ]] || fail "/Quit: $out"
wait "$nobody_scheduler"
[[ -z "$(ls -A "$squat/run/harrowgleam-65534")" ]] || fail "nobody used the folder root made"
end

begin "nobody cannot hold the drive table's lock"
lock="$HARROWGLEAM_ROOT/machine/drives.lock"
mkdir -p "$work/drive"
"$drive_probe" declare "$work/drive" P >/dev/null || fail "root's first declaration"
[[ "$(stat -c '%u %a' "$lock" 2>/dev/null)" == "0 600" ]] || fail "the lock: $(stat -c '%u %a' "$lock" 2>&1)"
as_nobody flock -o "$lock" sleep 60 2>/dev/null &
holder=$!
sleep 0.5
out="$(timeout 30 "$drive_probe" declare "$work/drive" Q 2>&1)"
[[ "$out" == Q ]] || fail "root's declaration while nobody tried to hold the lock: $out"
stop_job "$holder"
# Root's own holder is waited for only so long, and the wait is said.
flock -o "$lock" sleep 60 &
holder=$!
wait_for 10 sh -c "! flock -n '$lock' true" || fail "the lock was not taken"
out="$(timeout 60 "$drive_probe" declare "$work/drive" R 2>&1)"
status=$?
stop_job "$holder"
[[ $status == 1 ]] || fail "the declaration ended with $status: $out"
grep -qF "Waiting for the drive table's lock $lock, which another process holds" <<<"$out" || fail "not said: $out"
end

begin "request texts forge no lines of the scheduler's log, and every request names its asker"
forged="System Scheduler - Start Service Scheduler in root"
windows_scripts="C:${nobody_data//\//\\}\\Scripts"
out="$(as_nobody "$probe" request HGMScheduler9S add nobody "$windows_scripts\\x"$'\n'"$forged.hgs")"
[[ "$out" == "answer 0 error 0" ]] || fail "the request: $out"
tr -d '\r' <"$system_log" | grep -q "^$forged" && fail "a forged line: $(tr -d '\r' <"$system_log" | grep "^$forged")"
# The log names the scripts in POSIX form.
grep -qF "Scripts/x\\n$forged.hgs refused: " "$system_log" || fail "no escaped refusal; $(tail -n 3 "$system_log")"
grep -qF "Add schedule of uid 65534 (Harrowgleamnobody) for $nobody_data/Scripts/Mine.hgs" "$system_log" ||
  fail "no accepted request names uid 65534"
end

begin "idle connections hold no other user's request up"
# Nobody connects four times to the system scheduler and says nothing.
as_nobody /usr/bin/python3 -c '
import socket, sys, time
held = [socket.socket(socket.AF_UNIX) for _ in range(4)]
for connection in held:
    connection.connect(sys.argv[1])
print("ready", flush=True)
time.sleep(30)
' "$HARROWGLEAM_ROOT/machine-run/hgmscheduler9s.sock" >"$work/idle.out" 2>&1 &
idler=$!
wait_for 10 grep -q ready "$work/idle.out" || fail "nobody did not connect: $(cat "$work/idle.out")"
started=$(date +%s%N)
out="$(timeout 60 "$probe" request HGMScheduler9S check root "$HARROWGLEAM_ROOT/data/Scripts/Own.hgs")"
took=$((($(date +%s%N) - started) / 1000000))
stop_job "$idler"
[[ "$out" == "answer "*" error 0" ]] || fail "root's request: $out"
((took < 5000)) || fail "root's request took $took ms"
echo "  root's request was answered in $took ms"
end

# "<mode> <owner uid>" of a path.
mode_and_owner() { stat -c '%a %u' "$1" 2>&1; }

begin "a backup is its owner's alone, whatever the umask"
# Root's own task once more, under a umask that lets everybody read what is made.
(umask 000 && timeout 120 "$programs/Harrowg9" /B Own.hgs >/dev/null 2>"$work/own.err") ||
  fail "Harrowg9 /B: $(cat "$work/own.err")"
for owner in 0 65534; do
  data="$HARROWGLEAM_ROOT/data" task=Own
  [[ $owner == 65534 ]] && data="$nobody_data" task=Mine
  catalog="$(find "$data/Backup Sets/$task" -name '*.zif' -print -quit)"
  for path in "$data/MyBackup/$task.zip" "$catalog" "$data/Logs/$task.log" "$data/Logs/harrowgleam.his"; do
    [[ "$(mode_and_owner "$path")" == "600 $owner" ]] || fail "$path: $(mode_and_owner "$path")"
  done
  for folder in "$data/MyBackup" "$data/Backup Sets/$task" "$data/Logs"; do
    [[ "$(mode_and_owner "$folder")" == "700 $owner" ]] || fail "$folder: $(mode_and_owner "$folder")"
  done
done
as_nobody cat "$HARROWGLEAM_ROOT/data/MyBackup/Own.zip" >/dev/null 2>&1 && fail "nobody read root's archive"
end

begin "the system schedule and the scheduler's log are root's alone"
for path in "$schedule" "$system_log"; do
  [[ "$(mode_and_owner "$path")" == "600 0" ]] || fail "$path: $(mode_and_owner "$path")"
  as_nobody cat "$path" >/dev/null 2>&1 && fail "nobody read $path"
done
end

begin "pieces of a split mail message wait where only their lister may look"
cp "$build_bin/hg_list_archive" "$work/"
printf '%s\r\n' 'Content-Type: message/partial; id="split@example"; number=1; total=2' '' \
  'Content-Type: text/plain' 'Content-Disposition: attachment; filename="a.txt"' '' 'first half' >"$work/piece1.mme"
chmod 0644 "$work/piece1.mme"
"$work/hg_list_archive" "$work/piece1.mme" >/dev/null
as_nobody "$work/hg_list_archive" "$work/piece1.mme" >/dev/null
for owner in 0 65534; do
  parts="$HARROWGLEAM_ROOT/tmp/parts"
  [[ $owner == 65534 ]] && parts="$nobody_root/tmp/parts"
  [[ -n "$(ls -A "$parts" 2>/dev/null)" ]] || fail "no pieces in $parts"
  while read -r folder; do
    [[ "$(mode_and_owner "$folder")" == "700 $owner" ]] || fail "$folder: $(mode_and_owner "$folder")"
  done < <(find "$parts" -type d)
  while read -r piece; do
    [[ "$(mode_and_owner "$piece")" == "600 $owner" ]] || fail "$piece: $(mode_and_owner "$piece")"
  done < <(find "$parts" -type f)
done
end

begin "every object the programs made, with its mode"
stop_job "$sampler"
wait "$sampler" 2>/dev/null
objects >>"$work/objects"
printf '%-24s %-5s %-6s %s\n' kind mode owner path
while read -r type mode owner path; do
  where="${path#"$HARROWGLEAM_ROOT"/}"
  printf '%-24s %-5s %-6s %s\n' "$(kind_of "$path" "$type")" "$mode" "$owner" "$where"
  [[ $type == p ]] && fail "a FIFO: $where"
  [[ $where == run* || $where == machine-run* || $where == users/*/run-* ]] || continue
  if (((8#$mode & 8#022) != 0)); then
    case "$where" in
      run | machine-run/locks | machine-run/hgmscheduler9s.sock) ;;  # /tmp's stand-in, shared locks, the one endpoint for all
      *) fail "$where may be written by others ($mode)" ;;
    esac
  fi
done < <(sort -u "$work/objects" | sort -k4)
end

exit "$failed"
