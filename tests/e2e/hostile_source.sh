#!/usr/bin/env bash
# Sources a hostile user makes on Linux that are not plain files: a pipe and a socket (left out,
# exit 3), times in 1960, 2108 and 2300, and a private folder; each with the task's own target
# inside it. Rows as hostile_source_rows.sh runs them. Links are in hostile_source_links.sh, names
# in hostile_source_names.sh: in one test they took more than five minutes on a busy machine.
set -uo pipefail
source "$(dirname "$0")/hostile_source_rows.sh"

row pipe 3 'mkfifo pipe'
row socket 3 '/usr/bin/python3 -c "import socket; socket.socket(socket.AF_UNIX).bind(\"sock\")"'
row far-dates 0 'printf old >old1960.txt && printf far >far2108.txt && printf later >later2300.txt &&
  touch -d "1960-03-01 12:00:00" old1960.txt && touch -d "2108-06-01 12:00:00" far2108.txt &&
  touch -d "2300-06-01 12:00:00" later2300.txt'

# A private folder stays private where unzip restores it (our restore's folder modes aside).
empty_folders=1 row private-folder 0 'mkdir private && printf mine >private/in.txt && chmod 0700 private'
[[ "$(stat -c %a "$restored/unzip$src/private")" == 700 ]] || fail "unzip restores the private folder as $(stat -c %a "$restored/unzip$src/private")"

exit "$failed"
