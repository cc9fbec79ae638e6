#!/usr/bin/env bash
# The include graph of src/, tests/, fuzz/ and bench/ (.ci/include_graph.py,
# whose comment lists the layers it enforces): no loop between units, no
# arrow up between the layers. First the check is shown to fail on a small
# tree that breaks each rule once, so that a check that can no longer fail
# does not pass unseen; then it runs on the repository.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

# fail MESSAGE: the reason on the screen and in the log, and the step fails.
fail() {
  echo "FAILED: $*"
  note "FAILED: $*"
  exit 1
}

command -v python3 >/dev/null || fail "python3 is missing (.ci/run installs it)"

bad=$(mktemp -d)
trap 'rm -rf "$bad"' EXIT
mkdir -p "$bad/src/textio" "$bad/src/validation" "$bad/src/checker"
# A loop: textio/a.h and textio/b.h include each other through b.cc.
printf '#pragma once\n#include "textio/b.h"\n' >"$bad/src/textio/a.h"
printf '#pragma once\n' >"$bad/src/textio/b.h"
printf '#include "textio/b.h"\n#include "textio/a.h"\n' >"$bad/src/textio/b.cc"
# An upward arrow: validation includes the checker's top.
printf '#pragma once\n' >"$bad/src/checker/run_checker.h"
printf '#include "checker/run_checker.h"\n' >"$bad/src/validation/answer_scanner.cc"
# A stale include.
printf '#include "textio/gone.h"\n' >"$bad/src/checker/run_checker.cc"
# A main() outside src/mains/.
printf 'int main() { return 0; }\n' >"$bad/src/checker/stray.cc"
out=$(python3 .ci/include_graph.py "$bad" 2>&1) && fail "the check passed a broken tree: $out"
echo "$out"
for expected in \
  'include loop between units: src/textio/a -> src/textio/b -> src/textio/a' \
  'src/validation/answer_scanner.cc includes src/checker/run_checker.h: an upward arrow' \
  'src/checker/run_checker.cc:1: #include "textio/gone.h" names no file of the tree' \
  'src/checker/stray.cc defines main(): every main() is in src/mains/'; do
  grep -qF "$expected" <<<"$out" || fail "the check on a broken tree did not say: $expected"
done

out=$(python3 .ci/include_graph.py) || { echo "$out"; note "$(grep -c '^include graph: ' <<<"$out") lines; the first: $(head -n1 <<<"$out")"; exit 1; }
echo "$out"
note "$(tail -n1 <<<"$out" | sed 's/^include graph: //')"
