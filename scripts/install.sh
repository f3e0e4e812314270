#!/usr/bin/env bash
# Installs the built programs for the current user and writes what the programs expect of an
# installation (the installed path, the folder settings, the file types, the scheduler's start
# at logon, the system scheduler's service). The prefix is $HARROWGLEAM_ROOT/programs when a state
# root is set, else $XDG_DATA_HOME/harrowgleam/programs (~/.local/share/...). Prints the installed
# Harrowg9's path. The uninstaller undoes it.
#
# The system scheduler ("hgmSche -v", every user's scripts) runs as root under systemd as
# hgmservice9.service, restarted when it fails: a root install writes the unit to the machine's
# systemd folder and enables it; under a state root the unit goes to the root's machine folder
# (nothing is enabled); an install by another user says that it needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
if [[ -n "${HARROWGLEAM_ROOT:-}" ]]; then
  prefix="$HARROWGLEAM_ROOT/programs"
else
  prefix="${XDG_DATA_HOME:-$HOME/.local/share}/harrowgleam/programs"
fi
mkdir -p "$prefix"
for program in Harrowg9 hgmSche setup hg-install hg-task lanvik32.so falkwren.so; do
  if [[ -f "$build_dir/bin/$program" ]]; then
    # Replaced by rename, so a running copy keeps its file.
    install -m 0755 "$build_dir/bin/$program" "$prefix/.$program.new"
    mv -f "$prefix/.$program.new" "$prefix/$program"
  fi
done
"$prefix/hg-install" >&2

service=hgmservice9.service
# A text in a unit file: systemd expands % and $ there.
unit_text() {
  local text="${1//%/%%}"
  echo "${text//\$/\$\$}"
}
write_unit() {
  {
    echo "[Unit]"
    echo "Description=Harrowgleam 9 System Scheduler"
    echo
    echo "[Service]"
    if [[ -n "${HARROWGLEAM_ROOT:-}" ]]; then echo "Environment=\"HARROWGLEAM_ROOT=$(unit_text "$HARROWGLEAM_ROOT")\""; fi
    echo "ExecStart=\"$(unit_text "$prefix/hgmSche")\" -v"
    echo "User=root"
    echo "Restart=on-failure"
    echo
    echo "[Install]"
    echo "WantedBy=multi-user.target"
  } >"$1.new"
  mv -f "$1.new" "$1"
}
if [[ -n "${HARROWGLEAM_ROOT:-}" ]]; then
  # The state root's machine folder, where the system scheduler keeps its schedule.
  mkdir -p "$HARROWGLEAM_ROOT/machine"
  write_unit "$HARROWGLEAM_ROOT/machine/$service"
elif [[ $EUID -eq 0 ]]; then
  write_unit "/etc/systemd/system/$service"
  if [[ -d /run/systemd/system ]]; then
    systemctl daemon-reload
    systemctl enable "$service" >&2
  else
    echo "install: systemd is not running; $service starts with the machine once it does" >&2
  fi
else
  echo "install: the system scheduler ($service, hgmSche -v for every user) needs a root install; not installed" >&2
fi
echo "$prefix/Harrowg9"
