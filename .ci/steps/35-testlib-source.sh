#!/usr/bin/env bash
# build/check.cpp, the checker as one testlib source, as the judges that
# compile it see it: compiled against testlib.h (as a system header, so that
# only our own code's warnings count) with -Wall -Wextra -Werror by g++ as
# C++17 and with no -std flag, by clang++ and by MinGW-w64; then the Linux
# build (build/check) and check.exe under wine compared with segcheck-testlib
# on the same files, exit status and report bytes (tests/testlib_source/
# compare.py): the table of cases and a few thousand generated ones
# natively, the table, the largest benchmark workload and a few hundred
# generated ones under wine. Installs MinGW-w64, wine and clang when they are
# missing. Without ../shared/third_party/testlib (or THIRD_PARTY/testlib) the
# step says so and passes.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

third_party=${THIRD_PARTY:-../shared/third_party}
if [ ! -f "$third_party/testlib/testlib.h" ]; then
  note "skipped: $third_party/testlib/testlib.h is absent, check.cpp neither compiled nor compared"
  exit 0
fi
testlib=$(cd "$third_party/testlib" && pwd)

need=()
command -v x86_64-w64-mingw32-g++ >/dev/null || need+=(g++-mingw-w64-x86-64)
command -v wine >/dev/null || need+=(wine wine64)
command -v clang++-16 >/dev/null || command -v clang++-14 >/dev/null || need+=(clang-16)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

# The build of step 10, with build/check made against this testlib.h.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSEGCHECK_TESTLIB_DIR="$testlib" >/dev/null
cmake --build build -j"$(nproc)" --target check segcheck-testlib >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compilers=("g++ -std=c++17" "g++")
command -v clang++-16 >/dev/null && compilers+=("clang++-16" "clang++-16 -std=c++17")
command -v clang++-14 >/dev/null && compilers+=("clang++-14 -std=c++17")
compilers+=("x86_64-w64-mingw32-g++ -std=c++17" "x86_64-w64-mingw32-g++")
for compiler in "${compilers[@]}"; do
  # shellcheck disable=SC2086  # the compiler and its flag are two words
  $compiler -O2 -Wall -Wextra -Werror -isystem "$testlib" -c build/check.cpp -o "$work/check.o"
  echo "compiled without a warning: $compiler"
done
note "check.cpp compiled without a warning (-Wall -Wextra, testlib.h as a system header): ${compilers[*]/%/;}"

x86_64-w64-mingw32-g++ -O2 -static -isystem "$testlib" build/check.cpp -o "$work/check.exe"

native=$(python3 tests/testlib_source/compare.py --reference build/segcheck-testlib --candidate build/check \
  --generated 1200 --seed 22 | tee -a /dev/stderr | tail -n 1)
note "$native"

# A wine prefix of the step's own; its first start takes about ten seconds.
export WINEPREFIX=$work/wine WINEDEBUG=-all
wine "$work/check.exe" >/dev/null 2>&1 || true
windows=$(python3 tests/testlib_source/compare.py --reference build/segcheck-testlib --candidate "$work/check.exe" \
  --wine --bench --generated 120 --seed 23 | tee -a /dev/stderr | tail -n 1)
note "$windows"
