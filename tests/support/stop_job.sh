# Sourced by the test scripts that start processes in the background.
# stop_job PID: ends a process this shell started in the background, only while it still runs as
# one of its jobs. Once it has ended its number is free: on a machine running many tests the
# numbers come round within a minute, and a plain kill would then end another test's display or
# program. True when there was a job to stop.
stop_job() {
  local job
  for job in $(jobs -pr); do
    if [[ "$job" == "$1" ]]; then
      kill "$1" 2>/dev/null
      return 0
    fi
  done
  return 1
}
