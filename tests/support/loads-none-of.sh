#!/usr/bin/env bash
# loads-none-of.sh PATTERN PROGRAM...: fails when a program loads a shared library whose name
# matches the extended regular expression PATTERN at its start.
set -euo pipefail
pattern="$1"
shift
for program in "$@"; do
  loads="$(ldd "$program" | grep -E "$pattern" || true)"
  if [[ -n "$loads" ]]; then
    sed "s|^|$(basename "$program") loads: |" <<<"$loads"
    exit 1
  fi
done
