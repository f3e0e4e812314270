#!/usr/bin/env bash
# loads-no-engine-libraries.sh PROGRAM...: fails when a program loads the video codecs, the
# browser engine or the media framework at its start. They belong in the modules beside the
# program, loaded when first used: every run would otherwise map and relocate them.
set -euo pipefail
for program in "$@"; do
  loads="$(ldd "$program" | grep -E 'lib(avformat|avcodec|swscale|webkit2gtk|gstreamer)' || true)"
  if [[ -n "$loads" ]]; then
    sed "s|^|$(basename "$program") loads: |" <<<"$loads"
    exit 1
  fi
done
