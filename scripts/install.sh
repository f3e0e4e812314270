#!/usr/bin/env bash
# Installs the built programs for the current user and writes what the programs expect of an
# installation (the installed path, the folder settings, the file types, the scheduler's start
# at logon, the system scheduler's service). The prefix is $HARROWGLEAM_ROOT/programs when a state
# root is set, else $XDG_DATA_HOME/harrowgleam/programs (~/.local/share/...). Prints the installed
# Harrowg9's path. The uninstaller undoes it.
#
# The system scheduler ("hgmSche -v", every user's scripts) runs as root under systemd as
# hgmservice9.service, restarted when it fails. HGMService9 -i writes the unit: as root to the
# machine's systemd folder, enabled; under a state root to the root's machine folder (nothing is
# enabled); for another user it says that it needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
if [[ -n "${HARROWGLEAM_ROOT:-}" ]]; then
  prefix="$HARROWGLEAM_ROOT/programs"
else
  prefix="${XDG_DATA_HOME:-$HOME/.local/share}/harrowgleam/programs"
fi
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
"$prefix/hg-install" >&2

# HGMService9 writes the system scheduler's unit (and enables it as root) or says why it cannot.
if ! "$prefix/HGMService9" -i; then
  echo "install: the system scheduler's service was not installed" >&2
fi
echo "$prefix/Harrowg9"
