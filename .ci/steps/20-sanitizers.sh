#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and UBSan (no
# recovery): the end-to-end tests then run the sanitized segcheck too.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEGCHECK_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
run_ctest build-asan
