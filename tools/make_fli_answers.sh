#!/usr/bin/env bash
# Makes the FLI/FLC fixtures of the frame tests and what ffmpeg shows for each of their frames,
# once, by hand: ffmpeg is too heavy for CI, which compares with the committed answers.
# Writes lanvik32/image/tests/data/{chunks.fli,prefix.flc} and <file>.<n>.rgb (frame n from 0,
# as ffmpeg counts, raw rgb24).
set -euo pipefail
cd "$(dirname "$0")/.."
data=lanvik32/image/tests/data
mkdir -p "$data"
python3 tools/make_fli.py "$data"
for file in chunks.fli prefix.flc; do
  for n in 0 1 2 3 4; do
    ffmpeg -v error -i "$data/$file" -vf "select=eq(n\,$n)" -vframes 1 -f rawvideo -pix_fmt rgb24 - \
      >"$data/$file.$n.rgb"
  done
done
