#!/usr/bin/env bash
# Backups to an FTP server as scripts start them: "Harrowg9 /B <task>" without a display, against
# servers on 127.0.0.1 (pyftpdlib, and vsftpd when run as root). The archive lands in the server's
# folder whole: its MD5 is that of the archive the same task makes on a local disk, and it
# extracts to the sources; the local one is gone, the catalog names it by its server path, the
# journal says done and the exit status is 0; the next run's archive takes its place. Plain copies
# reach the server the same way. Runs that fail say why in one closing line of the task log: a
# refused login with the host, port and the server's reply (a saved password it refused named as
# such), a server that is down with its host and port, a broken or refused upload with the
# archive's place on the server and the server's reply (the local archive was a working copy that
# is gone).
#
# A server that fails an upload (pyftpdlib_peer.py plays the fault once: a 452 after some bytes,
# both connections reset, a server that stops reading, a short copy answered 226, with "SIZE" or
# without) never costs the last good backup: the archive of the run before stays whole on the server and its catalog stays
# as it was; the run exits 4 and its log says why. Allowed a retry, the same run reconnects where
# it must, continues the copy and ends whole. Told to end (SIGTERM) while it connects, logs in or
# waits to retry, a run ends at once as a cancelled one: exit status 4, "Operation canceled" as
# its log's last line, a journal record that says failed, and nothing of its own left in the
# runtime folder. Restores from a server are tested in-process
# (harrowg9/engine/tests/ftp_run_test.cpp): they start from the restore wizard.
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
  # Arguments go to the peer (its faults: --break-after N and the others it lists).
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
  [[ -n "$server_pid" ]] || return 0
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
  # Each upload is named by its place on the server, not by the working copy that is gone.
  task_log Up | grep -qF "Successful upload: /pub/Up/Up.zip" ||
    fail "the upload's line: $(task_log Up | grep -F 'Successful upload')"
  # The next run's archive takes the old one's place once it is whole there.
  printf 'changed\n' >"$src/a.txt"
  server_task Up target=/pub/Up/Up.zip
  run /B Up.hgs
  [[ "$status" == 0 ]] || fail "the run that replaces it: exit status $status: $(last_line Up)"
  [[ "$(unzip -p "$uploaded" "${src#/}/a.txt" 2>/dev/null)" == changed ]] || fail "the server's archive was not replaced"
  [[ "$(ls "$ftp_root/pub/Up")" == Up.zip ]] || fail "the server's folder holds: $(ls "$ftp_root/pub/Up")"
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

  # A fault the server plays once each time the arm file is made: the task that meets it, what
  # its log then says, and the peer's arguments.
  upload_faults=(
    "Refused|a 452 after 4000 bytes|the server answered \"452 |--break-after 4000 --break-reply 452"
    "Reset|both connections reset|Disconnect: 127.0.0.1:PORT (the server closed the connection)|--drop-after 4000"
    "Stalled|a server that stops reading|(the server stopped answering for |--stall-after 200000"
    "Short|a short copy answered 226|The server holds 4000 of the |--short-after 4000"
    "Unsized|a short copy answered 226 by a server without SIZE|The server holds 4000 of the |--short-after 4000 --no-size"
  )
  arm="$work/arm"
  # fault_server ARGUMENTS: pyftpdlib again, on the same folder, with the peer's arguments.
  fault_server() {
    stop_server
    # shellcheck disable=SC2086 # one word per argument
    start_pyftpdlib $1
  }
  fault_task() { server_task "$1" "target=\\pub\\Up\\$1.zip" "Transfer/Timeout=1" "Transfer/Wait=0" "${@:2}"; }
  new_root
  for row in "${upload_faults[@]}"; do
    IFS='|' read -r name fault reason arguments <<<"$row"
    begin "$fault: the last good backup stays whole on the server, the run fails and says why"
    rm -f "$arm"
    fault_server "--armed-by $arm $arguments"
    server_folder Up
    kept="$ftp_root/pub/Up/$name.zip"
    catalog="$data/Backup Sets/$name/$name.zif"
    fault_task "$name"
    run /B "$name.hgs"
    [[ "$status" == 0 ]] || fail "the run before: exit status $status: $(last_line "$name")"
    good="$(md5sum <"$kept") $(md5sum <"$catalog")"
    printf '%s\n' "$name" >"$src/a.txt"
    touch "$arm"
    fault_task "$name" "Transfer/Retry=0"
    rm -f "$logs/$name.log"
    run /B "$name.hgs"
    failed_once "$name"
    task_log "$name" | grep -qF "${reason//PORT/$port}" || fail "no reason: $(task_log "$name" | sed -n '/Connected/,$p')"
    [[ "$good" == "$(md5sum <"$kept") $(md5sum <"$catalog")" ]] ||
      fail "the server's archive ($(stat -c %s "$kept") bytes) or its catalog changed"
    unzip -tq "$kept" >/dev/null 2>&1 || fail "the server's archive does not test whole"
    [[ "$(journal "$name" | tail -n 1 | cut -d' ' -f1)" == 2 ]] || fail "journal: $(journal "$name")"

    # Allowed a retry, the run ends whole.
    touch "$arm"
    fault_task "$name" "Transfer/Retry=1"
    run /B "$name.hgs"
    [[ "$status" == 0 ]] || fail "retried: exit status $status: $(task_log "$name" | sed -n '/Connected/,$p' | tail -n 12)"
    [[ -e "$arm" ]] && fail "retried: the server played no fault"
    [[ "$(unzip -p "$kept" "${src#/}/a.txt" 2>/dev/null)" == "$name" ]] || fail "retried: the server's archive is not the new one"
    [[ "$(ls "$ftp_root/pub/Up" | grep "^$name")" == "$name.zip" ]] ||
      fail "retried: the server's folder holds: $(ls "$ftp_root/pub/Up")"
    [[ "$(journal "$name" | tail -n 1 | cut -d' ' -f1)" == 1 ]] || fail "retried: journal: $(journal "$name")"
    end
  done

  # SIGTERM where the server holds the run: connecting, logging in, waiting before a retry. Each
  # row: the task, the place, the peer's arguments, and what shows that the run has got there.
  told_to_end_rows=(
    "Connect|connecting|--no-accept|stderr:Connecting to remote server"
    "Greeting|logging in|--hold-greeting $work/held|held"
    "Retry|waiting to retry the transfer|--break-after 4000 --break-reply 452|log:Wait...Retrying upload..."
    "Reconnect|waiting to reconnect|--drop-after 4000|log:Wait...Retrying upload..."
  )
  for row in "${told_to_end_rows[@]}"; do
    IFS='|' read -r name place arguments sign <<<"$row"
    begin "SIGTERM while $place cancels the run at once and records it"
    rm -f "$work/held" "$work/held.release"
    fault_server "$arguments"
    fault_task "$name" "Transfer/Retry=2" "Transfer/Wait=60" "Connection/Timeout=60"
    env -u DISPLAY "$programs/Harrowg9" /B "$name.hgs" >/dev/null 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 1 300); do
      case "$sign" in
        stderr:*) grep -qF "${sign#stderr:}" "$work/stderr" && break ;;
        held) [[ -s "$work/held" ]] && break ;;
        log:*) task_log "$name" | grep -qF "${sign#log:}" && break ;;
      esac
      sleep 0.05
    done
    kill -TERM "$pid"
    touch "$work/held.release"  # a greeting that comes now is too late
    wait "$pid"
    status=$?
    failed_once "$name"
    [[ "$(last_line "$name")" == "--- Harrowgleam Backup Completed - Operation canceled"* ]] ||
      fail "last line: $(last_line "$name")"
    [[ "$(journal "$name" | cut -d' ' -f1)" == 2 ]] || fail "journal: $(journal "$name")"
    left="$(find "$HARROWGLEAM_ROOT/machine-run" "$data/Temp" -mindepth 1 ! -type d ! -name harrowgleam9.lock)"
    [[ -z "$left" ]] || fail "left behind: $left"
    end
  done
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
