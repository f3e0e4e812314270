#!/usr/bin/env bash
# Backups to an FTP server as scripts start them: "Harrowg9 /B <task>" without a display, against
# servers on 127.0.0.1 (pyftpdlib, and vsftpd when run as root). The archive lands in the server's
# folder whole: its MD5 is that of the archive the same task makes on a local disk, and it
# extracts to the sources; the local one is gone, the catalog names it by its server path, the
# journal says done and the exit status is 0. Plain copies reach the server the same way. Runs
# that fail say why in one closing line of the task log: a refused login with the host, port and
# the server's reply (a saved password it refused named as such), a server that is down with its
# host and port, a broken or refused upload with the archive's place on the server and the
# server's reply (the local archive was a working copy that is gone). Restores from
# a server are tested in-process (harrowg9/engine/tests/ftp_run_test.cpp): they start from the
# restore wizard.
set -uo pipefail
program_built="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
server_pid=""
trap '[[ -n "$server_pid" ]] && kill -- "-$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
chmod 0755 "$work"
source "$(dirname "$0")/backup_cases.sh"
peer="$(dirname "$0")/../../harrowg9/ftp/tests/support/pyftpdlib_peer.py"

# A peer that is not there is skipped, except under CI=true, where CI installed every peer.
missing() {
  [[ "${CI:-}" == true ]] && { echo "FAIL $1 is missing"; failed=1; return; }
  echo "skip: $1 is missing"
}

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# start_SERVER: runs the server in a process group of its own on a free port; sets server_pid,
# port, ftp_root (the folder it shows as "/"), user and password. False when it is missing.
start_pyftpdlib() {
  /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || { missing python3-pyftpdlib; return 1; }
  ftp_root="$work/pyftpdlib"
  mkdir -p "$ftp_root/pub"
  rm -f "$work/pyftpdlib.port"
  # Arguments go to the peer (its faults: --break-after N).
  setsid /usr/bin/python3 "$peer" "$ftp_root" "$work/pyftpdlib.port" "$work/pyftpdlib.log" "$@" &
  server_pid=$!
  for _ in $(seq 1 100); do
    [[ -s "$work/pyftpdlib.port" ]] && break
    sleep 0.1
  done
  port="$(cat "$work/pyftpdlib.port" 2>/dev/null)"
  user=ann
  password=pw
}

# Anonymous users with every write right, chrooted to a folder whose "pub" the ftp user owns. It
# honours ASCII mode as pyftpdlib does: ".txt" files go as text by default and land as they left.
start_vsftpd() {
  if [[ ! -x /usr/sbin/vsftpd ]] || ! getent passwd ftp >/dev/null || [[ "$(id -u)" != 0 ]]; then
    missing "vsftpd (run as root)"
    return 1
  fi
  ftp_root="$work/vsftpd"
  mkdir -p "$ftp_root/pub" "$work/vsftpd.empty"
  chmod 0755 "$ftp_root"
  chown ftp:ftp "$ftp_root/pub"
  port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  cat >"$work/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$ftp_root
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
ascii_upload_enable=YES
ascii_download_enable=YES
secure_chroot_dir=$work/vsftpd.empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
EOF
  setsid /usr/sbin/vsftpd "$work/vsftpd.conf" >"$work/vsftpd.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    accepts "$port" && break
    sleep 0.1
  done
  accepts "$port" || port=""
  user=anonymous
  password=""
}

stop_server() {
  kill -- "-$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
}

# A folder below "/pub" the server may write into.
server_folder() {
  mkdir -p "$ftp_root/pub/$1"
  [[ "$server" == vsftpd ]] && chown -R ftp:ftp "$ftp_root/pub"
  return 0
}

run() {
  env -u DISPLAY timeout 300 "$programs/Harrowg9" "$@" >/dev/null 2>"$work/stderr"
  status=$?
}

server_task() {
  local name="$1"
  shift
  task "$name" media=ftp "Quick Connect/Host=127.0.0.1" "Quick Connect/Port=$port" "Quick Connect/Logon=$user" \
    "Quick Connect/Password=$password" "Quick Connect/Save Password=1" "Quick Connect/Passive=1" "$@"
}

for server in pyftpdlib vsftpd; do
  "start_$server" || continue
  if [[ -z "$port" ]]; then
    echo "FAIL $server did not start"
    failed=1
    stop_server
    continue
  fi

  # The target typed as a POSIX path is the server's own path, never one of this machine's drives.
  begin "$server: a ZIP backup lands on the server whole"
  new_root
  server_folder Up
  server_task Up target=/pub/Up/Up.zip
  run /B Up.hgs
  uploaded="$ftp_root/pub/Up/Up.zip"
  [[ "$status" == 0 ]] || fail "exit status $status: $(last_line Up)"
  [[ -f "$uploaded" ]] || fail "no archive on the server: $(last_line Up)"
  [[ "$(journal Up | cut -d' ' -f1)" == 1 ]] || fail "journal: $(journal Up)"
  [[ -z "$(ls -A "$data/Temp" 2>/dev/null)" ]] || fail "Temp is not empty: $(ls -A "$data/Temp")"
  [[ -z "$(ls -A "$data/MyBackup" 2>/dev/null)" ]] || fail "the local archive stayed: $(ls -A "$data/MyBackup")"
  grep -aq 'pub\\Up\\Up.zip' "$data/Backup Sets/Up/Up.zif" || fail "the catalog does not name the server's archive"
  # The same task onto a local disk makes the archive that was sent: the server's copy has its MD5.
  task Up target="$data/Local/Up.zip"
  run /B Up.hgs
  [[ "$status" == 0 && -f "$data/Local/Up.zip" ]] || fail "the local run: exit status $status: $(last_line Up)"
  [[ "$(md5sum <"$uploaded")" == "$(md5sum <"$data/Local/Up.zip")" ]] ||
    fail "the server's archive ($(stat -c %s "$uploaded") bytes) differs from the local one ($(stat -c %s "$data/Local/Up.zip") bytes)"
  mkdir -p "$work/unzipped.$server"
  unzip -qo "$uploaded" -d "$work/unzipped.$server" 2>/dev/null || fail "the server's archive does not extract"
  diff -r "$src" "$work/unzipped.$server/${src#/}" >/dev/null || fail "the extracted archive differs from the sources"
  end

  begin "$server: plain copies land on the server"
  new_root
  server_folder Copies
  server_task Copies 'target=\pub\Copies' format=2 folders=2
  run /B Copies.hgs
  [[ "$status" == 0 ]] || fail "exit status $status: $(last_line Copies)"
  diff -r "$src" "$ftp_root/pub/Copies" >/dev/null ||
    fail "the copies differ: $(diff -rq "$src" "$ftp_root/pub/Copies" | head -3)"
  [[ "$(journal Copies | cut -d' ' -f1)" == 1 ]] || fail "journal: $(journal Copies)"
  end

  stop_server
done

# A failed run ends its task log once, with the reason, and exits 4.
closing_lines() { task_log "$1" | grep -c -- '--- Harrowgleam Backup Completed - '; }
failed_once() {
  [[ "$status" == 4 ]] || fail "exit status $status: $(last_line "$1")"
  [[ "$(closing_lines "$1")" == 1 ]] || fail "$(closing_lines "$1") closing lines: $(task_log "$1" | grep -- '--- ')"
}

server=pyftpdlib
if start_pyftpdlib --read-only pub/Locked; then
  begin "a refused login names the host, the port and the server's reply"
  new_root
  server_folder Up
  server_task Refused 'target=\pub\Up\Refused.zip' "Quick Connect/Password=wrong"
  run /B Refused.hgs
  failed_once Refused
  task_log Refused | grep -qF "Fail Connect: 127.0.0.1:$port (127.0.0.1 port $port: the server answered \"530 " ||
    fail "no reason for the refusal: $(task_log Refused | grep -i connect)"
  # The password was saved with the task: the server refused that one, nobody failed to give one.
  task_log Refused | grep -qF "The server 127.0.0.1:$port refused the saved password (the server answered \"530 " ||
    fail "the saved password's refusal: $(task_log Refused | grep -i 'the server')"
  ! task_log Refused | grep -qF "cannot ask for one" || fail "a missing password is blamed"
  end

  begin "a refused upload names the archive's place on the server and the server's reply"
  new_root
  server_task Denied 'target=\pub\Locked\Denied.zip' "Transfer/Retry=0"
  run /B Denied.hgs
  failed_once Denied
  task_log Denied | grep -qF "No more retries, /pub/Locked/Denied.zip upload failed... (the server answered \"550 " ||
    fail "the refusal: $(task_log Denied | grep -F 'upload failed')"
  ! task_log Denied | grep -F "upload failed" | grep -q Temp || fail "a working copy is named: $(task_log Denied | grep -F 'upload failed')"
  end

  begin "a broken upload names the archive's place on the server, not the gone working copy"
  stop_server
  start_pyftpdlib --break-after 4000
  new_root
  server_folder Up
  server_task Broken 'target=\pub\Up\Broken.zip' "Transfer/Retry=0"
  run /B Broken.hgs
  failed_once Broken
  for log in "$(task_log Broken)" "$(program_log)"; do
    grep -qF "Not transferred: /pub/Up/Broken.zip" <<<"$log" || fail "the server's place is not named: $(grep -F 'Not transferred' <<<"$log")"
    ! grep -F "Not transferred" <<<"$log" | grep -q Temp || fail "a working copy is named: $(grep -F 'Not transferred' <<<"$log")"
  done
  end
  stop_server

  begin "a server that is down is named with its host and port"
  new_root
  server_task Down 'target=\pub\Up\Down.zip'
  run /B Down.hgs
  failed_once Down
  task_log Down | grep -qF "Fail Connect: 127.0.0.1:$port (127.0.0.1 port $port: the connection was refused)" ||
    fail "the connect failure: $(task_log Down | grep -i connect)"
  [[ "$(last_line Down)" == "--- Harrowgleam Backup Completed - Failed to connect the remote server."* ]] ||
    fail "last line: $(last_line Down)"
  end
fi

exit $failed
