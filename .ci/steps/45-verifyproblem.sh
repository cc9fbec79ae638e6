#!/usr/bin/env bash
# problemtools' verifyproblem on Kattis packages that segpack makes, in the
# legacy and the 2023-07 format: the configuration, the sample and secret
# data, the input and output validators, and the accepted and wrong-answer
# submissions (compiled with g++ and judged by the packaged validator). Fails
# on any error and on any warning but two: "non-standard line breaks" (the
# task's files are CR LF by definition) and, for 2023-07 only, problemtools'
# own notice that its support of that format is incomplete. Without
# ../shared/third_party/problemtools (or THIRD_PARTY/problemtools when
# THIRD_PARTY names another folder) the step says so and passes.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

third_party=${THIRD_PARTY:-../shared/third_party}
if [ ! -d "$third_party/problemtools/problemtools" ]; then
  note "skipped: $third_party/problemtools is absent, verifyproblem not run"
  exit 0
fi
tools=$(cd "$third_party/problemtools" && pwd)

# Debian's yaml and colorlog (verifyproblem imports both); g++ for the
# submissions.
need=()
[ -d /usr/lib/python3/dist-packages/yaml ] || need+=(python3-yaml)
[ -d /usr/lib/python3/dist-packages/colorlog ] || need+=(python3-colorlog)
command -v g++ >/dev/null || need+=(g++)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# verifyproblem needs Python 3.11 or later with pydantic 2 and yaml. Debian 12
# packages pydantic 1 only, so /usr/bin/python3 may not do; the first
# interpreter that does is taken. colorlog, where the interpreter lacks it,
# comes from Debian's package through a folder of its own on PYTHONPATH.
python=""
for candidate in python3 /usr/bin/python3; do
  command -v "$candidate" >/dev/null || continue
  if "$candidate" -c 'import sys, yaml, pydantic; sys.exit(sys.version_info < (3, 11) or int(pydantic.VERSION.split(".")[0]) < 2)' 2>/dev/null; then
    python=$(command -v "$candidate")
    break
  fi
done
if [ -z "$python" ]; then
  echo "no python3 can run verifyproblem: it needs Python 3.11+ with pydantic 2 and yaml (Debian 12 packages pydantic 1 only)"
  exit 1
fi
mkdir -p "$work/pythonpath"
if ! "$python" -c 'import colorlog' 2>/dev/null; then
  ln -s /usr/lib/python3/dist-packages/colorlog "$work/pythonpath/colorlog"
fi
# The stand-in for nh3, which Debian 12 does not package (only Markdown
# statements use it).
[ -f "$tools/pyshim/nh3.py" ] && ln -s "$tools/pyshim/nh3.py" "$work/pythonpath/nh3.py"
echo "verifyproblem runs with $python ($("$python" --version 2>&1))"

[ -x build/segpack ] || { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)"; }

# The tests: a given answer, samples without answers, a text with no
# segmentation, Romanian letters, and a text with a segmentation longer than
# the least (which the non-minimal wrong answer needs to be rejected).
src=$work/tests
mkdir -p "$src"
printf 'abc.\r\na\r\nb\r\nc\r\nab\r\nbc\r\n' >"$src/abc.in"
printf 'ab c.\r\n' >"$src/abc.ans"
printf 'hello.\r\nhe\r\nllo\r\nhell\r\no\r\n' >"$src/sample1.in"
printf 'thecatsat.\r\nthe\r\ncat\r\nsat\r\nca\r\nt\r\nth\r\necat\r\n' >"$src/sample2.in"
printf 'xab.\r\nab\r\nb\r\n' >"$src/xab.in"
printf 'z\xc4\x83pad\xc4\x83culeag\xc4\x83.\r\nz\xc4\x83pad\xc4\x83\r\nculeag\xc4\x83\r\nz\xc4\x83\r\npad\xc4\x83\r\n' >"$src/zapada.in"

failed=0
for format in legacy 2023-07; do
  package=$work/segment${format//[^0-9a-z]/}
  options=(--format "$format" --samples 'sample*' --license 'cc by-sa' --author 'segcheck CI' --time-limit 2)
  [ "$format" = legacy ] && options+=(--team-feedback)
  build/segpack kattis "$src" "$package" "${options[@]}"
  out=$work/verify-$format.txt
  (cd "$work" && PYTHONPATH="$tools:$work/pythonpath" "$python" -m problemtools.verifyproblem \
    "$(basename "$package")" -p config data validators submissions) >"$out" 2>&1 || true
  cat "$out"
  summary=$(grep -E ' tested: [0-9]+ errors?, [0-9]+ warnings?' "$out" || echo "$format: verifyproblem printed no summary")
  allowed='contains non-standard line breaks\.$'
  [ "$format" = 2023-07 ] && allowed="$allowed|Support for version 2023-07-draft is very incomplete"
  errors=$(grep -c -E '^ERROR ' "$out" || true)
  other=$(grep -E '^WARNING ' "$out" | grep -v -E "$allowed" || true)
  accepted=$(grep -c -E '^ +AC submission .* OK: AC' "$out" || true)
  rejected=$(grep -c -E '^ +WA submission .* OK: WA' "$out" || true)
  note "$format: $summary; submissions judged as expected: $accepted accepted, $rejected wrong answer"
  if [ "$errors" != 0 ] || [ -n "$other" ] || [ "$accepted" != 1 ] || [ "$rejected" != 3 ] ||
    ! grep -q -E ' tested: 0 errors,' "$out"; then
    echo "FAILED for $format: $errors errors; warnings not allowed: ${other:-none}; $accepted AC and $rejected WA submissions (1 and 3 expected)"
    [ -n "$other" ] && note "$format: warnings not allowed: $other"
    failed=1
  fi
done
exit $failed
