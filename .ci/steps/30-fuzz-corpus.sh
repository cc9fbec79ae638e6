#!/usr/bin/env bash
# The fuzz target over its seed corpus once (no fuzzing in CI): every seed,
# crash regressions included, must run through the whole check with every
# property kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
need=()
command -v clang++-16 >/dev/null || need+=(clang-16)
[ -e /usr/lib/llvm-16/lib/clang/16/lib/linux/libclang_rt.fuzzer-x86_64.a ] || need+=(libclang-rt-16-dev)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-16
cmake --build build-fuzz -j"$(nproc)"
out=$(mktemp)
build-fuzz/segcheck_fuzzer -runs=0 fuzz/corpus >"$out" 2>&1 || { cat "$out"; rm -f "$out"; exit 1; }
cat "$out"
note "$(ls fuzz/corpus | wc -l) seeds replayed: $(grep -E '^Done [0-9]+ runs' "$out" || echo 'no closing line')"
rm -f "$out"
