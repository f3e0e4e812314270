#!/usr/bin/env bash
# Runs a command (a CTest run) with COUNT virtual displays, each with its session bus, started
# once for the run: FOLDER/displays.json is CTest's resource spec of them (--resource-spec-file),
# and a test holding a "displays" resource runs on the one it was given (tests/support/with-xvfb.sh)
# instead of starting a display of its own, which took about a second of CPU time per test.
# The command itself runs with the environment it was given: no display, no bus.
#   with-display-pool.sh FOLDER COUNT COMMAND...
set -euo pipefail
here="$(dirname "$(realpath "$0")")"
# What with-xvfb.sh sets; each display's values are kept in FOLDER/<id>.env.
display_variables=(DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_DIRS NO_AT_BRIDGE)

if [[ "${1:-}" == --next ]]; then
  # On display number COUNT (inside with-xvfb.sh): notes its values, then starts the next one.
  # XDG_CONFIG_DIRS is its own settings folder followed by the caller's.
  shift
  folder="$1" count="$2"
  shift 2
  own_settings="${XDG_CONFIG_DIRS%%:*}"
  declare -p DISPLAY DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE >"$folder/display_$count.env" 2>/dev/null || true
  unset "${display_variables[@]}"
  source "$folder/caller.env"
  printf 'export XDG_CONFIG_DIRS=%q\n' "$own_settings${XDG_CONFIG_DIRS:+:$XDG_CONFIG_DIRS}" \
    >>"$folder/display_$count.env"
  count=$((count - 1))
  if ((count > 0)); then
    exec "$here/with-xvfb.sh" "$0" --next "$folder" "$count" "$@"
  fi
  exec "$@"
fi

folder="$1" count="$2"
shift 2
mkdir -p "$folder"
rm -f "$folder"/*.env
declare -p "${display_variables[@]}" 2>/dev/null >"$folder/caller.env" || true
ids=()
for ((i = 1; i <= count; i++)); do ids+=("{\"id\": \"display_$i\", \"slots\": 1}"); done
(IFS=,; printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "${ids[*]}") \
  >"$folder/displays.json"
export HG_DISPLAY_POOL="$folder"
exec "$here/with-xvfb.sh" "$0" --next "$folder" "$count" "$@"
