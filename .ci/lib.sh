# Shared by .ci/run and the steps in .ci/steps/.
#
# note MESSAGE: a line for the screen. Under .ci/run a step's own output goes
# to its log only, and what it notes (fd 3) is all the screen shows of a step
# that passes; run alone, a step's notes go to standard output.
note() {
  if { true >&3; } 2>/dev/null; then echo "  $*" >&3; else echo "  $*"; fi
}

# run_ctest DIR: the tests of the build in DIR, every test's output in the
# log when it fails; notes ctest's closing line (and any skips).
run_ctest() {
  local out rc=0
  out=$(mktemp)
  ctest --test-dir "$1" --output-on-failure -j"$(nproc)" >"$out" 2>&1 || rc=$?
  cat "$out"
  note "$(grep -E '^[0-9]+% tests passed' "$out" || echo "ctest printed no closing line")"
  grep -q -E '^The following tests did not run' "$out" &&
    note "skipped: $(awk '/^The following tests did not run/ {on=1; next} on && /^[[:space:]]+[0-9]+ - / {print $3} on && !/^[[:space:]]/ {on=0}' "$out" | tr '\n' ' ')"
  grep -E -A50 '^The following tests FAILED' "$out" | sed 's/^/  /' >&3 2>/dev/null || true
  rm -f "$out"
  return $rc
}

# seconds_text S: 95 -> "1m35s", 40 -> "40s".
seconds_text() {
  if [ "$1" -ge 60 ]; then echo "$(($1 / 60))m$(($1 % 60))s"; else echo "$1s"; fi
}
