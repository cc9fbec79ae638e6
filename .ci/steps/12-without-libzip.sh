#!/usr/bin/env bash
# A build that finds no libzip: everything but segpack is built and every
# test but segpack's passes, and the test run says that segpack's tests are
# left out. libzip is hidden from the build by naming no library for it
# (find_library keeps a value that is not *-NOTFOUND), so the machine's
# libzip-dev stays installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
cmake -S . -B build-nozip -DCMAKE_BUILD_TYPE=Release -DSEGCHECK_ZIP_LIBRARY=OFF
cmake --build build-nozip -j"$(nproc)"
if [ -e build-nozip/segpack ]; then
  echo "FAILED: segpack was built without libzip"
  note "FAILED: segpack was built without libzip"
  exit 1
fi
run_ctest build-nozip
