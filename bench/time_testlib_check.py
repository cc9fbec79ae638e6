#!/usr/bin/env python3
"""Times build/check, the Linux build of check.cpp (the checker as one
testlib source), beside segcheck on the benchmark's workloads.

  time_testlib_check.py RUNS WORKDIR SEGCHECK CHECK WORKLOAD...

For each workload, runs `segcheck NAME.in x NAME.ans x VERDICT` and
`check NAME.in NAME.ans NAME.ans REPORT` (a testlib judge's call: the least
answer as both the contestant's output and the jury's) in turn, A B A B ...,
after one uncounted round; prints the median wall time of each and the
ratio check/segcheck. (No peak RSS: a child spawned from Python reports the
interpreter's.) check judges two answers on one analysis of
the instance, segcheck one. Stops with exit status 1 when either does not
accept the answer. Nothing asserts a time: the figures are for reading.
Python 3 standard library only.
"""

import os
import statistics
import sys
import tempfile

from timed_run import run


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(argv):
    if len(argv) < 5:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    runs = max(1, int(argv[0]))
    workdir, segcheck, check = argv[1], os.path.abspath(argv[2]), os.path.abspath(argv[3])
    scratch = tempfile.mkdtemp(prefix="testlib-check-")
    verdict = os.path.join(scratch, "verdict")
    report = os.path.join(scratch, "report")
    print(f"check.cpp's Linux build beside segcheck: {runs} runs each, interleaved; medians")
    print(f"{'workload':15} | {'segcheck':>9} | {'check':>9} | {'chk/seg':>7}")
    print(f"{'':15} | {'ms':>9} | {'ms':>9} |")
    worst = 0.0
    for name in argv[4:]:
        instance = os.path.join(workdir, name + ".in")
        answer = os.path.join(workdir, name + ".ans")
        calls = {
            "segcheck": [segcheck, instance, "x", answer, "x", verdict],
            "check": [check, instance, answer, answer, report],
        }
        times = {tool: [] for tool in calls}
        for round_number in range(runs + 1):
            for tool, command in calls.items():
                seconds, status = run(command)
                if tool == "segcheck":
                    ok = status == 0 and read(verdict) == b"PCT=10 OK\r\n"
                else:
                    ok = status == 0 and read(report) == b"accepted"
                if not ok:
                    print(f"{tool} on {name}: the least answer not accepted (exit {status})", file=sys.stderr)
                    return 1
                if round_number > 0:
                    times[tool].append(seconds)
        segcheck_ms = statistics.median(times["segcheck"]) * 1000
        check_ms = statistics.median(times["check"]) * 1000
        ratio = check_ms / segcheck_ms
        worst = max(worst, ratio)
        print(f"{name:15} | {segcheck_ms:9.2f} | {check_ms:9.2f} | {ratio:7.2f}")
    print(f"check/segcheck at most {worst:.2f} (target 1.5)")
    for path in (verdict, report):
        if os.path.exists(path):
            os.remove(path)
    os.rmdir(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
