# Sourced by the window tests of a Linux user's paths (posix_paths_*window.sh), after
# window_test_root.sh: the test's home with the desktop's own folders and a mail client's, the
# folders the tasks use, and the helpers that type and read paths (with screen_reading.sh and
# window_waits.sh).
for tool in xdotool convert tesseract unzip; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/deps.sh)"; exit 1; }
done
source "$(dirname "${BASH_SOURCE[0]}")/screen_reading.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window_waits.sh"

key() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 15 "$1"; }

# posix NAME: the last screen reading holds no path in Windows form (a drive's colon and
# backslash, or a backslash between names) and no unexpanded folder macro.
posix() {
  if grep -qE ':\\|[A-Za-z]\\[A-Za-z]|<[A-Z_]+>' <<<"$screen"; then fail "$1: a path not in POSIX form: $screen"; fi
}

# field_shows NAME "X Y W H" TEXT: waits until tesseract reads the text in the band of one line
# (an edit's text, which a reading of the whole window passes over); the last reading in $screen.
field_shows() {
  local x y w h
  read -r x y w h <<<"$2"
  for _ in $(seq 1 20); do
    screen="$(scaled_reading "$1" root "${w}x${h}+${x}+${y}" --psm 7)"
    grep -qF -- "$3" <<<"$screen" && return 0
    sleep 0.2
  done
  return 1
}

# The desktop's own folders, in the test's home, as xdg-user-dirs writes them, and a mail
# client's folder.
mkdir -p "$HOME/.config" "$HOME/Papiere" "$HOME/Bilder" "$HOME/Klang" "$HOME/Filme" "$HOME/.thunderbird"
cat >"$HOME/.config/user-dirs.dirs" <<'EOF'
XDG_DOCUMENTS_DIR="$HOME/Papiere"
XDG_PICTURES_DIR="$HOME/Bilder"
XDG_MUSIC_DIR="$HOME/Klang"
XDG_VIDEOS_DIR="$HOME/Filme"
EOF
photos="$HOME/photos"
target="$HOME/backups/Journey.zip"
restored="$HOME/restored"
scratch="$HOME/scratch"
mkdir -p "$photos" "$HOME/backups" "$restored" "$scratch"
for n in 1 2 3 4; do printf 'photo %s\n' "$n" >"$photos/f$n.txt"; done

# start_paths_window: the program's main window (start_main_window), started in the state root;
# sets tree and list, the places of the tree's rows of the presets and the new task and of the
# list's first rows, down to the target's.
start_paths_window() {
  cd "$HARROWGLEAM_ROOT" || exit 1
  start_main_window
  tree="0 $((40 + ribbon)) 300 200"
  list="300 $((25 + ribbon)) $((WIDTH - 300)) 120"
}
