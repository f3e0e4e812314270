# Sourced by the end-to-end scripts that run the built programs: each case starts on a fresh
# installation under a state root of its own, and every root goes when the script ends.
roots=()
trap 'rm -rf "${roots[@]}"' EXIT

# new_root: a new state root with HOME inside it, nothing installed yet.
new_root() {
  HARROWGLEAM_ROOT="$(mktemp -d)"
  roots+=("$HARROWGLEAM_ROOT")
  export HARROWGLEAM_ROOT HOME="$HARROWGLEAM_ROOT/home" XDG_DATA_HOME="$HARROWGLEAM_ROOT/home/.local/share"
  mkdir -p "$HOME"
}

# fresh_install BIN: a new state root with HOME inside it, installed by BIN/hg-install.
fresh_install() {
  new_root
  "$1/hg-install" >/dev/null
}
