#!/usr/bin/env bash
# The benchmark in its quick mode: small workloads, three runs each, only to
# show that bench/run still builds, generates and measures. Its figures are
# printed, never judged.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
out=$(mktemp)
BENCH_BUILD=build bench/run --quick >"$out" 2>&1 || { cat "$out"; rm -f "$out"; exit 1; }
cat "$out"
note "$(grep -c -E '^[a-z][a-z0-9-]+ +[0-9.]+ \|' "$out") workloads measured (figures in the log)"
rm -f "$out"
