#!/usr/bin/env python3
"""Paired runs of two segcheck builds: how much faster or slower the newer
is, with an interval, on a host whose speed drifts.

  paired.py OLD NEW PAIRS WORKDIR WORKLOAD...

For each workload, runs `OLD NAME.in x NAME.ans x VERDICT` and then the
same with NEW, PAIRS times, after one uncounted pair; each pair's ratio
new/old falls on both builds alike when the host slows down or speeds up,
which the medians of bench/run do not survive. Prints, per workload, both
medians and the geometric mean of the ratios with its 95 % interval (from
the spread of their logarithms). Run it under `taskset -c CORE` for one
core. Stops with exit status 1 when a build does not accept the least
answer, 2 on wrong usage. Nothing asserts a time: the figures are for
reading. Python 3 standard library only.
"""

import math
import os
import statistics
import sys
import tempfile

from timed_run import run


def accepted(verdict):
    with open(verdict, "rb") as f:
        return f.read() == b"PCT=10 OK\r\n"


def main(argv):
    if len(argv) < 5 or not argv[2].isdigit() or int(argv[2]) < 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    old, new = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    pairs, workdir = int(argv[2]), argv[3]
    scratch = tempfile.mkdtemp(prefix="paired-")
    verdict = os.path.join(scratch, "verdict")
    print(f"{pairs} pairs each, old then new; new/old as a geometric mean, 95 % interval")
    print(f"{'workload':15} | {'old ms':>9} | {'new ms':>9} | {'new/old':>7} | interval")
    for name in argv[4:]:
        instance = os.path.join(workdir, name + ".in")
        answer = os.path.join(workdir, name + ".ans")
        times = {old: [], new: []}
        for pair in range(pairs + 1):
            for build in (old, new):
                seconds, status = run([build, instance, "x", answer, "x", verdict])
                if status != 0 or not accepted(verdict):
                    print(f"{build} on {name}: the least answer not accepted (exit {status})",
                          file=sys.stderr)
                    return 1
                if pair > 0:
                    times[build].append(seconds)
        logs = [math.log(b / a) for a, b in zip(times[old], times[new])]
        mean = statistics.mean(logs)
        half = 1.96 * statistics.stdev(logs) / math.sqrt(len(logs))
        print(f"{name:15} | {statistics.median(times[old]) * 1000:9.2f} | "
              f"{statistics.median(times[new]) * 1000:9.2f} | {math.exp(mean):7.3f} | "
              f"{math.exp(mean - half):.3f} to {math.exp(mean + half):.3f}")
    if os.path.exists(verdict):
        os.remove(verdict)
    os.rmdir(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
