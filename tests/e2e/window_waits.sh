# Sourced by the end-to-end scripts that drive the program's windows with xdotool.
# Needs: pid (the program the windows belong to).

# The id of the visible window with that title, once there is one; nothing when the program
# ended first or none came within a minute.
visible_window() {
  local id
  for _ in $(seq 1 600); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
