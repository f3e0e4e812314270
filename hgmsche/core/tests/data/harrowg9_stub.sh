#!/bin/sh
# Stands in for the main program in the scheduler's tests: appends its user id and arguments, one
# a line, to $HG_STUB_RECORD and what each of its descriptors names to $HG_STUB_RECORD.fds, says a
# line on its output and one on its errors, then ends with the status $HG_STUB_EXIT (0 when unset).
{
  id -u
  for argument in "$@"; do printf '%s\n' "$argument"; done
  echo end
} >>"$HG_STUB_RECORD"
for descriptor in /proc/$$/fd/*; do readlink "$descriptor"; done >>"$HG_STUB_RECORD.fds"
echo "the stand-in's output"
echo "the stand-in's errors" >&2
exit "${HG_STUB_EXIT:-0}"
