#!/usr/bin/env bash
# links-without-wx.sh LIBRARY [PROGRAM...]: fails when the static library refers to a wx symbol
# or a program loads a wx library. Logic targets must run where wx cannot start (no display).
set -euo pipefail
library="$1"
shift
symbols="$(nm -u -C "$library")"
needs="$(grep -E '(^|[^A-Za-z0-9_])wx[A-Z_]' <<<"$symbols" | sort -u || true)"
if [[ -n "$needs" ]]; then
  sed 's/^/needs wx: /' <<<"$needs"
  exit 1
fi
exec "$(dirname "$0")/loads-none-of.sh" "libwx" "$@"
