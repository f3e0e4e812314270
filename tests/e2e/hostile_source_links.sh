#!/usr/bin/env bash
# Links a hostile user leaves in a source on Linux: dangling, looping on itself and through a
# second link, to a folder and to a file; each stored as a link and restored with its text (and,
# by our engine, its time). Rows as hostile_source_rows.sh runs them.
set -uo pipefail
source "$(dirname "$0")/hostile_source_rows.sh"

row dangling 0 'ln -s nowhere dangling'
row loop 0 'ln -s self self'
# 7-Zip refuses a link that leads through another link ("dangerous link"), from any archive.
row two-link-loop 0 'ln -s two one && ln -s one two' 'ours unzip'
row folder-link 0 'mkdir folder && printf in >folder/in.txt && ln -s folder folder-link'
row file-link 0 'ln -s base.txt file-link && touch -h -d "2001-02-03 04:05:06" file-link'

exit "$failed"
