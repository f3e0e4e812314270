#!/usr/bin/env bash
# Installs the built programs and writes what the programs expect of an installation (the
# installed path, the folder settings, the file types, the scheduler's start at logon, the system
# scheduler's service). Prints the installed Harrowg9's path. The uninstaller undoes it.
#
# Where: as root, /usr/local/lib/harrowgleam (owned by root, mode 0755) with the programs'
# commands in /usr/local/bin (the uninstaller as harrowgleam9-uninstall: nothing of a generic name
# goes on the PATH) and the menu entry and icons in /usr/local/share; $HG_INSTALL_PREFIX in place
# of /usr/local puts that layout elsewhere (tests). Else $HARROWGLEAM_ROOT/programs when a state
# root is set; for any other user $XDG_DATA_HOME/harrowgleam/programs (~/.local/share/...), with
# the menu entry and icons in the user's data folder.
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
share_dir=""
if [[ -n "${HG_INSTALL_PREFIX:-}" || ( "$(id -u)" == 0 && -z "${HARROWGLEAM_ROOT:-}" ) ]]; then
  system_prefix="${HG_INSTALL_PREFIX:-/usr/local}"
  prefix="$system_prefix/lib/harrowgleam"
  bin_dir="$system_prefix/bin"
  share_dir="$system_prefix/share"
elif [[ -n "${HARROWGLEAM_ROOT:-}" ]]; then
  prefix="$HARROWGLEAM_ROOT/programs"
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
  for program in Harrowg9 hgmSche hg-task; do
    [[ -f "$prefix/$program" ]] && ln -sfn "$prefix/$program" "$bin_dir/$program"
  done
  [[ -f "$prefix/setup" ]] && ln -sfn "$prefix/setup" "$bin_dir/harrowgleam9-uninstall"
  # An earlier install linked the uninstaller under its own generic name.
  if [[ "$(readlink "$bin_dir/setup" 2>/dev/null)" == "$prefix/setup" ]]; then
    rm -f "$bin_dir/setup"
  fi
fi
"$prefix/hg-install" ${share_dir:+--share "$share_dir"} >&2

# HGMService9 writes the system scheduler's unit (and enables it as root) or says why it cannot.
if ! "$prefix/HGMService9" -i; then
  echo "install: the system scheduler's service was not installed" >&2
fi
echo "$prefix/Harrowg9"
