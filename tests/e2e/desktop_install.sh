#!/usr/bin/env bash
# scripts/install.sh as a user meets its result on the desktop: a visible menu entry the desktop
# accepts (desktop-file-validate), saying what the program does and found by a search for
# "backup", whose Exec starts the installed program and whose icon is in the icon theme; a
# user's install in the user's data folder, a root's layout (HG_INSTALL_PREFIX in
# place of /usr/local) in the system's share folder, with nothing of a generic name on the PATH.
#   desktop_install.sh BUILD_DIR
set -uo pipefail
build="$(realpath "$1")"
install_script="$(dirname "$0")/../../scripts/install.sh"
failed=0
fail() {
  failed=1
  echo "FAIL $*"
}
if ! command -v desktop-file-validate >/dev/null; then
  [[ "${CI:-}" == true ]] && { echo "FAIL desktop-file-validate is missing"; exit 1; }
  echo "SKIP desktop-file-validate is missing (scripts/deps.sh installs it)"
  exit 77
fi
source "$(dirname "$0")/fresh_install.sh"

# menu_entry CASE SHARE PROGRAMS: the entry below SHARE is valid, starts PROGRAMS/Harrowg9 (which
# answers --help) and shows the icon the theme below SHARE holds.
menu_entry() {
  local name="$1" share="$2" programs="$3" entry="$2/applications/Harrowgleam 9.desktop"
  [[ -f "$entry" ]] || { fail "$name: no menu entry in $share/applications"; return; }
  local problems
  problems="$(desktop-file-validate "$entry" 2>&1)" || fail "$name: desktop-file-validate: $problems"
  grep -q '^NoDisplay=true' "$entry" && fail "$name: the entry is hidden"
  grep -qxF "Name=Harrowgleam 9" "$entry" || fail "$name: $(cat "$entry")"
  # Its tooltip says what the program does, and a search of the menu for "backup" finds it.
  grep -q '^Comment=Back up ' "$entry" || fail "$name: the comment: $(grep '^Comment=' "$entry")"
  grep -q '^Keywords=.*backup;' "$entry" || fail "$name: no keyword backup: $(grep '^Keywords=' "$entry")"
  local exec icon
  exec="$(sed -n 's/^Exec=//p' "$entry")"
  [[ "$exec" == "$programs/Harrowg9" ]] || fail "$name: Exec=$exec"
  env -u DISPLAY -u WAYLAND_DISPLAY "$exec" --help | grep -qF "/B TASK.hgs" || fail "$name: $exec --help"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "$name: no icon \"$icon\" in the theme"
}

new_root
HG_BUILD_DIR="$build" "$install_script" >/dev/null 2>"$HARROWGLEAM_ROOT/install.err" || fail "user: $(cat "$HARROWGLEAM_ROOT/install.err")"
menu_entry user "$XDG_DATA_HOME" "$HARROWGLEAM_ROOT/programs"
[[ $failed == 0 ]] && echo "ok   a user's install"

new_root
prefix="$HARROWGLEAM_ROOT/usr/local"
mkdir -p "$prefix/bin"
# An earlier install's link of the uninstaller under its generic name.
ln -s "$prefix/lib/harrowgleam/setup" "$prefix/bin/setup"
HG_INSTALL_PREFIX="$prefix" HG_BUILD_DIR="$build" "$install_script" >/dev/null 2>"$HARROWGLEAM_ROOT/install.err" ||
  fail "system: $(cat "$HARROWGLEAM_ROOT/install.err")"
menu_entry system "$prefix/share" "$prefix/lib/harrowgleam"
on_path="$(LC_ALL=C ls "$prefix/bin" | tr '\n' ' ')"
[[ "$on_path" == "Harrowg9 harrowgleam9-uninstall hg-task hgmSche " ]] || fail "system: on the PATH: $on_path"
[[ "$(readlink "$prefix/bin/harrowgleam9-uninstall")" == "$prefix/lib/harrowgleam/setup" ]] ||
  fail "system: the uninstaller's link: $(readlink "$prefix/bin/harrowgleam9-uninstall")"
[[ $failed == 0 ]] && echo "ok   a root's install"
exit "$failed"
