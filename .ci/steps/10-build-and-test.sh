#!/usr/bin/env bash
# The README's test command: a Release build of everything and every test.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)"
run_ctest build
