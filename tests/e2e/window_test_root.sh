# Sourced first by the end-to-end scripts that start the program on a display, with the program's
# path as its argument. Sets program and bin, a fresh HARROWGLEAM_ROOT with its own home, shots
# (where the screenshots stay), data, the program installed there, and fail (counted in failed).
# On exit the program started as $pid and every process the programs left running under the
# root (the user scheduler the program starts) are stopped, and the root removed.
program="$(realpath "$1")"
bin="$(dirname "$program")"
source "$(dirname "${BASH_SOURCE[0]}")/root_processes.sh"
export HARROWGLEAM_ROOT
HARROWGLEAM_ROOT="$(mktemp -d)"
export HOME="$HARROWGLEAM_ROOT/home" XDG_DATA_HOME="$HARROWGLEAM_ROOT/home/.local/share"
mkdir -p "$HOME"
shots="${HG_SCREENSHOT_DIR:-$HARROWGLEAM_ROOT/shots}"
mkdir -p "$shots"
pid=0
trap '[[ $pid != 0 ]] && stop_job "$pid"; stop_root_processes; rm -rf "$HARROWGLEAM_ROOT"' EXIT
"$bin/hg-install" >/dev/null 2>&1
data="$HARROWGLEAM_ROOT/data"
failed=0
fail() {
  failed=1
  echo "FAIL $*"
}

# make_fruit_source: sets src, a folder of two small files, apple.txt ("alpha") and banana.txt
# ("bravo"), for the tasks of the window tests.
make_fruit_source() {
  src="$HARROWGLEAM_ROOT/src"
  mkdir -p "$src"
  printf 'alpha\n' >"$src/apple.txt"
  printf 'bravo\n' >"$src/banana.txt"
}

# make_papers FOLDER: the folder of the journey's tasks: marked.png, a 40 x 30 picture, red with a
# green block of 20 x 14 round its centre, and notes.txt, two lines of text.
make_papers() {
  mkdir -p "$1"
  {
    echo "P3 40 30 255"
    for y in $(seq 0 29); do
      for x in $(seq 0 39); do
        if ((x >= 10 && x < 30 && y >= 8 && y < 22)); then echo "30 160 90"; else echo "200 30 30"; fi
      done
    done
  } | pnmtopng >"$1/marked.png"
  printf 'Quarterly invoice summary\nPaid in full\n' >"$1/notes.txt"
}

# A task that backs up $src (set by the script) into a zip of the data folder's MyBackup.
zip_task() {
  "$bin/hg-task" write "$data/Scripts/$1.hgs" source="$src" target="$data/MyBackup/$1.zip" type=0 versions=0 \
    format=0 folders=1 subfolders=1 silent=1 log=1 >/dev/null
}
