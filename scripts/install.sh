#!/usr/bin/env bash
# Installs the built programs and writes what the programs expect of an installation (the
# installed path, the folder settings, the file types, the scheduler's start at logon, the system
# scheduler's service). Prints the installed Harrowg9's path. The uninstaller undoes it.
#
# Where: $HARROWGLEAM_ROOT/programs when a state root is set; as root, /usr/local/lib/harrowgleam
# (owned by root, mode 0755) with the programs' commands in /usr/local/bin; for any other user
# $XDG_DATA_HOME/harrowgleam/programs (~/.local/share/...).
#
# The system scheduler ("hgmSche -v", every user's scripts) runs as root under systemd as
# hgmservice9.service, restarted when it fails. HGMService9 -i writes the unit: as root to the
# machine's systemd folder, enabled; under a state root to the root's machine folder (nothing is
# enabled); for another user it says that it needs root. It writes none that would make root run
# a program from a folder another user may change, as a user's own install is.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
bin_dir=""
if [[ -n "${HARROWGLEAM_ROOT:-}" ]]; then
  prefix="$HARROWGLEAM_ROOT/programs"
elif [[ "$(id -u)" == 0 ]]; then
  prefix=/usr/local/lib/harrowgleam
  bin_dir=/usr/local/bin
else
  prefix="${XDG_DATA_HOME:-$HOME/.local/share}/harrowgleam/programs"
fi
# Every user runs what root installs: folders 0755, files 0755 or 0644, whatever the umask.
umask 022
mkdir -p "$prefix"
for program in Harrowg9 hgmSche HGMService9 setup hg-install hg-task lanvik32.so falkwren.so falkwren_gui.so hgmvss.so hgwebview.so hgmovie.so hgvideo.so hgpcd.so Harrowg9-gui; do
  if [[ -f "$build_dir/bin/$program" ]]; then
    # Replaced by rename, so a running copy keeps its file.
    install -m 0755 "$build_dir/bin/$program" "$prefix/.$program.new"
    mv -f "$prefix/.$program.new" "$prefix/$program"
  fi
done
install -m 0644 "$build_dir/bin/hgm.html" "$prefix/.hgm.html.new"
mv -f "$prefix/.hgm.html.new" "$prefix/hgm.html"
# The theme icons hg-install puts in place.
mkdir -p "$prefix/icons"
for icon in "$build_dir"/bin/icons/*.svg; do
  install -m 0644 "$icon" "$prefix/icons/.$(basename "$icon").new"
  mv -f "$prefix/icons/.$(basename "$icon").new" "$prefix/icons/$(basename "$icon")"
done
if [[ -n "$bin_dir" ]]; then
  mkdir -p "$bin_dir"
  for program in Harrowg9 hgmSche setup hg-task; do
    [[ -f "$prefix/$program" ]] && ln -sfn "$prefix/$program" "$bin_dir/$program"
  done
fi
"$prefix/hg-install" >&2

# HGMService9 writes the system scheduler's unit (and enables it as root) or says why it cannot.
if ! "$prefix/HGMService9" -i; then
  echo "install: the system scheduler's service was not installed" >&2
fi
echo "$prefix/Harrowg9"
