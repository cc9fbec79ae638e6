#!/usr/bin/env python3
"""check.cpp's build against segcheck-testlib, case by case.

Writes a table of named cases (every verdict message, run-time stops, CR and
byte 26 in the answer, an answer at the end of the data, UTF-8 letters, the
longest text, wrong arguments, and with --bench the largest benchmark
workload) and GENERATED random instances with least, non-least and damaged
answers, then runs both programs on the same files as a testlib judge does
(INPUT OUTPUT ANSWER REPORT, and with -appes) and compares their exit status
and report bytes; natively, also what they write on standard error when no
report is named. Every case must agree.

  compare.py --reference build/segcheck-testlib --candidate build/check
             [--wine] [--generated N] [--seed S] [--bench] [--work DIR]

--wine runs the candidate (check.exe) under wine. Windows writes testlib's
report in text mode, LF as CR LF; the message's own bytes never hold a raw
CR (the checker shows it as \\r), so the report is taken back to LF after a
check that every CR in it stands before an LF and every LF after a CR.
Wine now and then fails to start a program, which then writes nothing (one
run in about two thousand here). A candidate's run that wrote no report
where the reference's wrote one is run once more, and only the second run
counts; the summary says how many were.

Prints one line per disagreement and a summary; exit status 0 when every
case agrees, 1 when one does not, 2 on wrong usage. Python 3 standard
library only.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

CRLF = b"\r\n"


# --- the instances and answers -------------------------------------------


def instance(text, words, line_end=CRLF):
    return text + b"." + line_end + b"".join(w + line_end for w in words)


def least_segmentation(text, words):
    """A least list of words spelling `text`, or None."""
    usable = {w for w in words if 1 <= len(w) <= 16}
    n = len(text)
    best = [None] * (n + 1)
    best[0] = []
    for i in range(n):
        if best[i] is None:
            continue
        for length in range(1, min(16, n - i) + 1):
            piece = text[i : i + length]
            if piece in usable and (best[i + length] is None or len(best[i]) + 1 < len(best[i + length])):
                best[i + length] = best[i] + [piece]
    return best[n]


def random_segmentation(rng, text, words):
    """Some list of dictionary words spelling `text`, chosen at random, or None."""
    usable = {w for w in words if 1 <= len(w) <= 16}
    n = len(text)
    reach = [False] * (n + 1)
    reach[n] = True
    for i in range(n - 1, -1, -1):
        reach[i] = any(text[i : i + k] in usable and reach[i + k] for k in range(1, min(16, n - i) + 1))
    if not reach[0]:
        return None
    pieces, i = [], 0
    while i < n:
        choices = [k for k in range(1, min(16, n - i) + 1) if text[i : i + k] in usable and reach[i + k]]
        k = rng.choice(choices)
        pieces.append(text[i : i + k])
        i += k
    return pieces


def answer(pieces):
    return b" ".join(pieces) + b"."


def damaged(rng, good):
    """`good` changed in one of the ways a contestant's output goes wrong."""
    kind = rng.randrange(9)
    if not good:
        return b"x"
    at = rng.randrange(len(good))
    if kind == 0:
        return good[:at] + bytes([rng.choice(b"abcxyz .\r\n\x1a0")]) + good[at + 1 :]
    if kind == 1:
        return good[:at] + good[at + 1 :]
    if kind == 2:
        return good[:at] + b" " + good[at:]
    if kind == 3:
        return good[:at]
    if kind == 4:
        return good.replace(b".", b"")
    if kind == 5:
        return good.replace(b" ", b"", 1)
    if kind == 6:
        return good[:at] + CRLF + good[at:]
    if kind == 7:
        return b" " + good
    return good.rstrip(b".") + b" ."


def generated_cases(rng, count):
    cases = []
    for k in range(count):
        alphabet = rng.choice([b"ab", b"abc", b"abcd"])
        n = rng.choice([0, 1, 2, 3, 5, 8, 13, 21, 34, 55])
        text = bytes(rng.choice(alphabet) for _ in range(n))
        words = []
        for _ in range(rng.randrange(1, 12)):
            length = rng.choice([1, 1, 2, 2, 3, 4, 5, 17])
            if text and rng.random() < 0.6:
                start = rng.randrange(len(text))
                words.append(text[start : start + length])
            else:
                words.append(bytes(rng.choice(alphabet) for _ in range(length)))
        data = instance(text, words)
        least = least_segmentation(text, words)
        jury = b"0\r\n" if least is None else answer(least) + CRLF
        some = random_segmentation(rng, text, words)
        outputs = [("least", jury)]
        if some is not None:
            outputs.append(("some", answer(some)))
        outputs.append(("damaged", damaged(rng, answer(least) if least is not None else b"0")))
        for name, output in outputs:
            cases.append((f"generated-{k}-{name}", data, jury, output, None))
    return cases


def table_cases(bench_root=None):
    """(name, instance, jury answer, output, arguments): None for a file
    that is not there; arguments None for the usual INPUT OUTPUT ANSWER."""
    abc = instance(b"abc", [b"a", b"b", b"c", b"ab", b"bc"])
    least = b"a bc.\r\n"
    long_text = bytes(random.Random(5).choice(b"ab") for _ in range(32049))
    long_words = [b"a", b"b", b"ab", b"ba", b"aab", b"bba", b"abab"]
    long_least = answer(least_segmentation(long_text, long_words))
    ro = instance("mărăcinești".encode(), ["mără".encode(), "cinești".encode(), "m".encode(), "ără".encode()])
    cases = [
        ("accepted", abc, least, b"ab c.", None),
        ("accepted-space-before-stop", abc, least, b"a bc .", None),
        ("accepted-bytes-after-stop", abc, least, b"a bc.xyz\r\n", None),
        ("no-output-file", abc, least, None, None),
        ("no-solution-mark-missing", instance(b"xab", [b"ab", b"b"]), b"0\r\n", b"x ab.", None),
        ("no-solution-accepted", instance(b"xab", [b"ab", b"b"]), b"0\r\n", b"0 abc", None),
        ("ended-early", abc, least, b"a.", None),
        ("long-word", instance(b"a" * 17, [b"a", b"a" * 16]), b"a" * 16 + b" a.", b"a" * 17 + b".", None),
        ("unknown-word", abc, least, b"abc.", None),
        ("repeated-space", abc, least, b"a  bc.", None),
        ("space-at-start", abc, least, b" a bc.", None),
        ("wrong-byte", abc, least, b"a bcd.", None),
        ("not-least", abc, least, b"a b c.", None),
        ("cr-in-answer", abc, least, b"a\r\nbc.", None),
        ("byte-26-in-answer", abc, least, b"a b\x1ac.", None),
        ("answer-at-end-of-data", abc, least, b"a bc", None),
        ("empty-answer", abc, least, b"", None),
        ("empty-text", instance(b"", [b"a"]), b".", b".", None),
        ("utf8-accepted", ro, "mără cinești.".encode(), "mără cinești.".encode(), None),
        ("utf8-cut-letter", ro, "mără cinești.".encode(), "mara cinești.".encode(), None),
        ("utf8-unknown-word", ro, "mără cinești.".encode(), "m ără cinești.".encode(), None),
        ("longest-text-accepted", instance(long_text, long_words), long_least, long_least, None),
        ("longest-text-rejected", instance(long_text, long_words), long_least, long_least[:-2] + b".", None),
        ("text-too-long", instance(b"a" * 32050, [b"a"]), b"a.", b"a.", None),
        ("no-closing-stop", b"abc\r\na\r\n", least, least, None),
        ("lf-line-ends", instance(b"abc", [b"a", b"b", b"c", b"ab", b"bc"], b"\n"), least, least, None),
        ("no-instance", None, least, least, None),
        ("no-jury-answer", abc, None, least, None),
        ("no-jury-answer-no-output", abc, None, None, None),
        ("jury-not-least", abc, b"a b c.", least, None),
        ("jury-wrong", abc, b"abc.", least, None),
        ("xml-characters", instance(b'<&>"', [b"<", b"&", b">", b'"']), b'< & > ".', b'<&> ".', None),
        ("testset-and-group", abc, least, b"a b c.", ["--testset", "t1", "--group", "g", "in", "out", "ans"]),
        ("too-few-arguments", abc, least, least, ["in", "out"]),
        ("sixth-argument-wrong", abc, least, least, ["in", "out", "ans", "rep", "-x"]),
        ("testset-without-value", abc, least, least, ["in", "out", "ans", "--testset"]),
        ("testset-empty", abc, least, least, ["--testset", "", "in", "out", "ans"]),
        ("group-without-value", abc, least, least, ["in", "out", "ans", "rep", "--group"]),
        ("help-and-more", abc, least, least, ["in", "out", "ans", "rep", "-appes", "x"]),
    ]
    if bench_root is not None:
        sys.path.insert(0, os.path.join(bench_root, "bench"))
        import make_workloads  # noqa: E402  (the benchmark's own workloads)

        for name, make in make_workloads.workloads(False):
            if name != "ab-4m":
                continue
            text, words = make()
            data = instance(text, words)
            jury = make_workloads.least_answer(text, words)
            cases.append(("bench-ab-4m-accepted", data, jury, jury, None))
            cases.append(("bench-ab-4m-not-least", data, jury, answer(random_segmentation(random.Random(7), text, words)), None))
    return cases


# --- running ---------------------------------------------------------------


def write_case(folder, case):
    _, data, jury, output, _ = case
    os.makedirs(folder, exist_ok=True)
    for name, content in (("in", data), ("ans", jury), ("out", output)):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            os.remove(path)
        if content is not None:
            with open(path, "wb") as f:
                f.write(content)


def run(command, folder, arguments, capture=True):
    """Exit status, report bytes (None without a report) and standard error
    (None unless captured: wine's server would hold the pipe open)."""
    report = os.path.join(folder, "rep")
    if os.path.exists(report):
        os.remove(report)
    sink = subprocess.PIPE if capture else subprocess.DEVNULL
    done = subprocess.run(command + arguments, cwd=folder, stdin=subprocess.DEVNULL, stdout=sink, stderr=sink,
                          env=dict(os.environ, WINEDEBUG="-all"))
    written = None
    if os.path.exists(report):
        with open(report, "rb") as f:
            written = f.read()
    return done.returncode, written, done.stderr


def from_windows_text(data):
    """The LF form of bytes Windows wrote in text mode; None when they are
    not such bytes."""
    if data is None:
        return None
    if data.replace(CRLF, b"").find(b"\r") >= 0 or data.replace(CRLF, b"").find(b"\n") >= 0:
        return None
    return data.replace(CRLF, b"\n")


def main(argv):
    parser = argparse.ArgumentParser(description="check.cpp's build against segcheck-testlib")
    parser.add_argument("--reference", required=True)
    parser.add_argument("--candidate", required=True)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--generated", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--bench", action="store_true", help="also the largest benchmark workload")
    parser.add_argument("--work")
    arguments = parser.parse_args(argv)

    reference = [os.path.abspath(arguments.reference)]
    candidate = [os.path.abspath(arguments.candidate)]
    if arguments.wine:
        candidate = ["wine"] + candidate
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    cases = table_cases(root if arguments.bench else None)
    cases += generated_cases(random.Random(arguments.seed), arguments.generated)

    if arguments.wine:
        # One wine server for all the runs, rather than one started and
        # stopped for each.
        subprocess.run(["wineserver", "-p"], check=False)
    work = arguments.work or tempfile.mkdtemp(prefix="compare-")
    differences = 0
    runs = 0
    retried = 0
    try:
        folder = os.path.join(work, "case")
        for case in cases:
            name, _, _, _, words = case
            write_case(folder, case)
            forms = [words] if words is not None else [["in", "out", "ans", "rep"], ["in", "out", "ans", "rep", "-appes"]]
            if words is None and not arguments.wine:
                forms.append(["in", "out", "ans"])
            for form in forms:
                runs += 1
                expected = run(reference, folder, form)
                got = run(candidate, folder, form, capture=not arguments.wine)
                if arguments.wine:
                    expected = (expected[0], expected[1], None)
                    if got[1] is None and expected[1] is not None:
                        retried += 1
                        got = run(candidate, folder, form, capture=False)
                    got = (got[0], from_windows_text(got[1]) if got[1] is not None else None, None)
                if got != expected:
                    differences += 1
                    print(f"differs: {name} {' '.join(form)}: exit {expected[0]} report {expected[1]!r} "
                          f"stderr {expected[2]!r}; candidate exit {got[0]} report {got[1]!r} stderr {got[2]!r}")
    finally:
        if not arguments.work:
            shutil.rmtree(work, ignore_errors=True)
        if arguments.wine:
            subprocess.run(["wineserver", "-k"], check=False)
    where = "under wine" if arguments.wine else "natively"
    if retried:
        where += f", {retried} of them run twice (the first run ended with no report)"
    if differences:
        print(f"compare: {differences} of {runs} runs differ ({len(cases)} cases, {where})")
        return 1
    print(f"compare: {len(cases)} cases, {runs} runs {where}: exit status and report bytes all equal")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
