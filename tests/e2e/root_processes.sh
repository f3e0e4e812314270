# Sourced by the end-to-end scripts: stop_root_processes ends every process started under this
# script's HARROWGLEAM_ROOT that is still running (programs start the user scheduler, which
# outlives them), and waits up to 5 s for them to go, so that nothing writes into the root once it
# is removed.
source "$(dirname "${BASH_SOURCE[0]}")/../support/stop_job.sh"
stop_root_processes() {
  local entry process left=()
  # One grep reads every process's environment (NUL-separated entries), not two programs a process;
  # it runs without the root in its own, so it does not find itself.
  while IFS= read -r entry; do
    process="${entry#/proc/}"
    process="${process%/environ}"
    [[ "$process" == "$$" || "$process" == "$BASHPID" ]] && continue
    kill "$process" 2>/dev/null && left+=("$process")
  done < <(env -u HARROWGLEAM_ROOT grep -lzxF "HARROWGLEAM_ROOT=$HARROWGLEAM_ROOT" /proc/[0-9]*/environ 2>/dev/null)
  for _ in $(seq 1 50); do
    local alive=0
    for process in "${left[@]}"; do kill -0 "$process" 2>/dev/null && alive=1; done
    ((alive)) || return 0
    sleep 0.1
  done
}
