#!/usr/bin/env bash
# Makes the video fixtures of the viewer library's tests once (ffmpeg is no test peer): a small
# AVI and MOV of 60 numbered frames, frames 0, 17 and 59 of each as ffmpeg decodes them (raw
# RGB, top row first), and ffprobe's size and frame count in videos.txt.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/lanvik32/image/tests/data"
cd "$out"
for kind in avi mov; do
  ffmpeg -v error -y -f lavfi -i "testsrc=size=40x30:rate=10:duration=6" -c:v mpeg4 -q:v 3 -pix_fmt yuv420p "frames.$kind"
  for n in 0 17 59; do
    ffmpeg -v error -y -i "frames.$kind" -vf "select=eq(n\,$n)" -frames:v 1 -f rawvideo -pix_fmt rgb24 "frames-$kind-$n.rgb"
  done
done
{
  for kind in avi mov; do
    printf '%s ' "frames.$kind"
    ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=width,height,nb_read_frames \
      -of csv=p=0 "frames.$kind"
  done
} > videos.txt
