#!/usr/bin/env bash
# The benchmark in its quick mode: small workloads, three runs each, only to
# show that bench/run still builds, generates and measures. Its figures are
# printed, never judged.
set -euo pipefail
cd "$(dirname "$0")/../.."
BENCH_BUILD=build bench/run --quick
