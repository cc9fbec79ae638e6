#!/usr/bin/env bash
# build/check.cpp, the checker as one testlib source, as the judges that
# compile it see it: compiled against testlib.h (as a system header, so that
# only our own code's warnings count) with -Wall -Wextra -Werror by g++ as
# C++17 and with no -std flag (and once with -Wpedantic), by clang++, by
# 64-bit MinGW-w64 and by 32-bit MinGW-w64 (the judges' 32-bit g++, where
# there is no __int128 and, without -msse2, no SSE2), and as 32-bit Linux
# code; then the Linux build (build/check), the 32-bit Linux builds (without
# and with SSE2) and check.exe under wine compared with segcheck-testlib on
# the same files, exit status and report bytes (tests/testlib_source/
# compare.py): the table of cases and a few thousand generated ones
# natively, the table, the largest benchmark workload and some hundreds of
# generated ones for the 32-bit builds and under wine. (The 32-bit check.exe
# is compiled but not run: wine runs it only with the i386 architecture
# added to dpkg, which this step leaves alone.) Installs both MinGW-w64s,
# g++'s 32-bit libraries, wine and clang when they are missing. Without ../shared/third_party/testlib (or THIRD_PARTY/testlib) the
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
command -v i686-w64-mingw32-g++ >/dev/null || need+=(g++-mingw-w64-i686)
echo 'int main() {}' | g++ -m32 -x c++ - -o /dev/null 2>/dev/null || need+=(g++-multilib)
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

compilers=("g++ -std=c++17" "g++" "g++ -std=c++17 -Wpedantic" "g++ -m32 -std=c++17")
command -v clang++-16 >/dev/null && compilers+=("clang++-16" "clang++-16 -std=c++17")
command -v clang++-14 >/dev/null && compilers+=("clang++-14 -std=c++17")
compilers+=("x86_64-w64-mingw32-g++ -std=c++17" "x86_64-w64-mingw32-g++")
compilers+=("i686-w64-mingw32-g++ -std=c++17" "i686-w64-mingw32-g++" "i686-w64-mingw32-g++ -msse2")
for compiler in "${compilers[@]}"; do
  # shellcheck disable=SC2086  # the compiler and its flag are two words
  $compiler -O2 -Wall -Wextra -Werror -isystem "$testlib" -c build/check.cpp -o "$work/check.o"
  echo "compiled without a warning: $compiler"
done
note "check.cpp compiled without a warning (-Wall -Wextra, testlib.h as a system header): ${compilers[*]/%/;}"

x86_64-w64-mingw32-g++ -O2 -static -isystem "$testlib" build/check.cpp -o "$work/check.exe"
# The 32-bit builds: the portable paths (no __int128, no SSE2), and SSE2 on
# a 32-bit target.
g++ -m32 -std=c++17 -O2 -static -isystem "$testlib" build/check.cpp -o "$work/check32"
g++ -m32 -msse2 -std=c++17 -O2 -static -isystem "$testlib" build/check.cpp -o "$work/check32-sse2"

native=$(python3 tests/testlib_source/compare.py --reference build/segcheck-testlib --candidate build/check \
  --generated 1200 --seed 22 | tee -a /dev/stderr | tail -n 1)
note "$native"
bits32=$(python3 tests/testlib_source/compare.py --reference build/segcheck-testlib --candidate "$work/check32" \
  --bench --generated 500 --seed 24 | tee -a /dev/stderr | tail -n 1)
note "32-bit, without SSE2: $bits32"
bits32sse=$(python3 tests/testlib_source/compare.py --reference build/segcheck-testlib --candidate "$work/check32-sse2" \
  --generated 200 --seed 25 | tee -a /dev/stderr | tail -n 1)
note "32-bit, with SSE2: $bits32sse"

# A wine prefix of the step's own; its first start takes about ten seconds.
export WINEPREFIX=$work/wine WINEDEBUG=-all
wine "$work/check.exe" >/dev/null 2>&1 || true
windows=$(python3 tests/testlib_source/compare.py --reference build/segcheck-testlib --candidate "$work/check.exe" \
  --wine --bench --generated 120 --seed 23 | tee -a /dev/stderr | tail -n 1)
note "$windows"
