#!/usr/bin/env bash
# Backups to an FTP server as scripts start them: "Harrowg9 /B <task>" without a display, against
# a server on 127.0.0.1 (pyftpdlib). The archive lands in the server's folder byte for byte (the
# local one is gone), the catalog names it by its server path, the journal says done and the exit
# status is 0; plain copies reach the server the same way. Faults are tested in-process.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
server_pid=""
trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"
peer="$(dirname "$0")/../../harrowg9/ftp/tests/support/pyftpdlib_peer.py"
if ! /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
  [[ "${CI:-}" == true ]] && { echo "FAIL python3-pyftpdlib is missing"; exit 1; }
  echo "skip: python3-pyftpdlib is missing"
  exit 0
fi

mkdir -p "$work/ftp/pub"
/usr/bin/python3 "$peer" "$work/ftp" "$work/ftp.port" "$work/ftp.log" &
server_pid=$!
for _ in $(seq 1 100); do
  [[ -s "$work/ftp.port" ]] && break
  sleep 0.1
done
port="$(cat "$work/ftp.port" 2>/dev/null)"
[[ -n "$port" ]] || { echo "FAIL the FTP server did not start"; exit 1; }

run() {
  env -u DISPLAY timeout 300 "$programs/Harrowg9" "$@" >/dev/null 2>"$work/stderr"
  status=$?
}

server_task() {
  local name="$1"
  shift
  task "$name" media=ftp "Quick Connect/Host=127.0.0.1" "Quick Connect/Port=$port" "Quick Connect/Logon=ann" \
    "Quick Connect/Password=pw" "Quick Connect/Save Password=1" "Quick Connect/Passive=1" "$@"
}

begin "a ZIP backup lands on the server"
new_root
mkdir -p "$work/ftp/pub/Up"
server_task Up 'target=\pub\Up\Up.zip'
run /B Up.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Up)"
[[ -f "$work/ftp/pub/Up/Up.zip" ]] || fail "no archive on the server: $(last_line Up)"
unzip -p "$work/ftp/pub/Up/Up.zip" '*a.txt' 2>/dev/null | cmp -s - "$src/a.txt" || fail "a.txt differs in the uploaded archive"
[[ "$(journal Up | cut -d' ' -f1)" == 1 ]] || fail "journal: $(journal Up)"
[[ -z "$(ls -A "$data/Temp" 2>/dev/null)" ]] || fail "Temp is not empty: $(ls -A "$data/Temp")"
grep -aq 'pub\\Up\\Up.zip' "$data/Backup Sets/Up/Up.zif" || fail "the catalog does not name the server's archive"
end

begin "plain copies land on the server"
new_root
mkdir -p "$work/ftp/pub/Copies"
server_task Copies 'target=\pub\Copies' format=2 folders=2
run /B Copies.hgs
[[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copies)"
diff -r "$src" "$work/ftp/pub/Copies" >/dev/null || fail "the copies differ: $(diff -rq "$src" "$work/ftp/pub/Copies" | head -3)"
[[ "$(journal Copies | cut -d' ' -f1)" == 1 ]] || fail "journal: $(journal Copies)"
end

exit $failed
