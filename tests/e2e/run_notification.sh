#!/usr/bin/env bash
# The e-mail after an unattended backup: a task written with hg-task ... email=1, run as
# "Harrowg9 /B" without a display, mails an aiosmtpd sink on 127.0.0.1; the run's journal
# status and exit status are those of the backup alone. The mail library is loaded only to send:
# where it cannot be loaded, the run still starts and backs up, and the program log says why no
# message went out.
set -uo pipefail
program_built="$(realpath "$1")"
sink_script="$(realpath "$2")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
sink_pid=""
source "$(dirname "$0")/../support/stop_job.sh"
trap '[[ -n "$sink_pid" ]] && stop_job "$sink_pid"; rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"
begin "run notification"

/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null || { echo "SKIP python3-aiosmtpd is not installed"; exit 0; }
mkdir -p "$work/sink"
/usr/bin/python3 "$sink_script" "$work/sink" "$work/port" >"$work/sink.out" 2>&1 &
sink_pid=$!
for _ in $(seq 300); do [[ -s "$work/port" ]] && break; sleep 0.1; done
port="$(cat "$work/port" 2>/dev/null)"
[[ -n "$port" ]] || { echo "FAIL the sink did not start"; exit 1; }

new_root
# The mail settings go into the user's settings hive beside those hg-install wrote.
hive="$HARROWGLEAM_ROOT/config/HKEY_CURRENT_USER.hive"
cat >>"$hive" <<HIVE
[Software\\Brindlecot\\Harrowgleam\\9.00\\Notification]
"SMTP Server"=sz:"127.0.0.1"
"SMTP Port"=dword:$(printf '%08x' "$port")
"SMTP Security"=dword:00000000
"To"=sz:"a@x;b@x,c@x"
"Cc"=sz:"boss@x"
"Subject"=sz:"Nightly backup"
"Message"=sz:"Backup of %Task%: %Status%"
HIVE

task Docs email=1
env -u DISPLAY timeout 120 "$programs/Harrowg9" /B Docs.hgs >/dev/null 2>"$work/stderr"
status=$?
[[ "$status" == 0 ]] || fail "exit status $status"
[[ "$(journal Docs)" == "1 "* ]] || fail "journal: $(journal Docs)"
task_log Docs | grep -q "Send E-mail notification" || fail "task log: $(task_log Docs)"
[[ -f "$work/sink/1.eml" ]] || fail "no message reached the sink"
read_back="$(/usr/bin/python3 - "$work/sink/1.eml" <<'PY'
import email, email.policy, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['From'].addresses[0].display_name)
print(' '.join(a.addr_spec for a in m['To'].addresses))
print(' '.join(a.addr_spec for a in m['Cc'].addresses))
print(m['Subject'])
print(m.get_body(('plain',)).get_content().strip())
PY
)"
expected=$'Harrowgleam\na@x b@x c@x\nboss@x\nNightly backup\nBackup of Docs: Finished'
[[ "$read_back" == "$expected" ]] || fail "the message read back: $read_back"
end

begin "run notification without a usable mail library"
# An empty file under the mail library's name, found before the system's, cannot be loaded.
mkdir -p "$work/broken"
: >"$work/broken/libcurl.so.4"
LD_LIBRARY_PATH="$work/broken" env -u DISPLAY timeout 120 "$programs/Harrowg9" /B Docs.hgs >/dev/null 2>"$work/stderr"
status=$?
[[ "$status" == 0 ]] || fail "exit status $status: $(cat "$work/stderr")"
[[ "$(journal Docs | tail -n 1)" == "1 "* ]] || fail "journal: $(journal Docs)"
program_log | grep -q "libcurl.so.4 cannot be loaded" || fail "program log: $(program_log)"
[[ ! -f "$work/sink/2.eml" ]] || fail "a message reached the sink"
end
exit "$failed"
