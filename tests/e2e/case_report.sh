# Sourced by the end-to-end scripts whose cases report themselves: begin NAME, fail TEXT (any
# number), end; failed is 1 once any failed.
failed=0
begin() {
  case_name="$1"
  case_failed=0
}
fail() {
  failed=1
  case_failed=1
  echo "FAIL $case_name: $*"
}
end() { [[ $case_failed == 0 ]] && echo "ok   $case_name"; }
