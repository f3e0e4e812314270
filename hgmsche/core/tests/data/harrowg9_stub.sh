#!/bin/sh
# Stands in for the main program in the scheduler's tests: appends its user id and arguments, one
# a line, to $HG_STUB_RECORD, then ends with the status $HG_STUB_EXIT (0 when unset).
{
  id -u
  for argument in "$@"; do printf '%s\n' "$argument"; done
  echo end
} >>"$HG_STUB_RECORD"
exit "${HG_STUB_EXIT:-0}"
