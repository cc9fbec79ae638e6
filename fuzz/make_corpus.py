#!/usr/bin/env python3
"""Writes the fuzz seed corpus (fuzz/corpus/) from the end-to-end fixtures.

Each seed is an instance and an answer joined by the separator of
fuzz_case.h. Run from anywhere; the files are rewritten in place.
"""
import os
import re

SEPARATOR = b"\0ANSWER\0"


def lines(*each):
    return b"".join(line + b"\r\n" for line in each)


ABC = lines(b"abc.", b"a", b"b", b"c", b"ab", b"bc")
XAB = lines(b"xab.", b"ab", b"b")
EMPTY_TEXT = lines(b".", b"a")
A16 = b"a" * 16
SEVENTEEN = lines(A16 + b"a.", b"a", A16)
ALPHABET = lines(b"abcdefghijklmnop.", *[bytes([c]) for c in b"abcdefghijklmnop"])
# A short text and a dictionary of more bytes than six per run of the text
# (abcab has 77): segcheck looks these words up in its index of the text's
# runs rather than searching for each.
INDEXED_WORDS = [b"a", b"b", b"c", b"ab", b"bc", b"ca", b"abc", b"bca", b"cab", b"abca",
                 b"bcab", b"b.", b"ab.", b"cab.", b"x", b"abcabc", b"Ab", b"ab ", b"ba",
                 A16 + b"a"]
INDEXED = lines(b"abcab.", *(INDEXED_WORDS * 6), b"abcab")

CASES = [
    ("least answer", ABC, b"a bc."),
    ("other least answer", ABC, b"ab c."),
    ("space before full stop", ABC, b"a bc ."),
    ("bytes after full stop", ABC, b"a bc.xyz"),
    ("line end after full stop", ABC, b"a bc.\r\n"),
    ("not least", ABC, b"a b c."),
    ("word not in dictionary", ABC, b"abc."),
    ("leading space", ABC, b" a bc."),
    ("two spaces", ABC, b"a  bc."),
    ("two spaces before full stop", ABC, b"a bc  ."),
    ("ends early", ABC, b"a."),
    ("only full stop", ABC, b"."),
    ("runs past text", ABC, b"a bcd."),
    ("no full stop", ABC, b"a bc"),
    ("line break inside", ABC, b"a\r\nbc."),
    ("empty answer", ABC, b""),
    ("no-solution mark where a segmentation exists", ABC, b"0"),
    ("case matters", ABC, b"A bc."),
    ("byte above 127", ABC, b"a b\xff."),
    ("word of 17 letters", SEVENTEEN, A16 + b"a."),
    ("word of 17 letters before a space", SEVENTEEN, A16 + b"a ."),
    ("word of 16 letters first", SEVENTEEN, A16 + b" a."),
    ("word of 16 letters last", SEVENTEEN, b"a " + A16 + b"."),
    ("16 letters not in dictionary", ALPHABET, b"abcdefghijklmnop."),
    ("words looked up in the index", INDEXED, b"abcab."),
    ("words looked up in the index, not least", INDEXED, b"ab cab."),
    ("no solution answered", XAB, b"0"),
    ("no solution with line end", XAB, b"0\r\n"),
    ("no solution with trailing bytes", XAB, b"0 abc"),
    ("no solution, empty answer", XAB, b""),
    ("no solution, leading space", XAB, b" 0"),
    ("no solution, words given", XAB, b"x ab."),
    ("empty text", EMPTY_TEXT, b"."),
    ("empty text, space", EMPTY_TEXT, b" ."),
    ("empty text, no-solution mark", EMPTY_TEXT, b"0"),
    ("first line without full stop", lines(b"abc", b"a"), b"a."),
    ("line ends of LF alone", b"abc.\na\nb\n", b"a."),
    ("empty instance", b"", b"a."),
    ("text too long", lines(b"a" * 32050 + b".", b"a"), b"a."),
    ("longest text", lines(b"ab" * 16024 + b"a.", b"a", b"ab", b"ba"), b"a."),
]


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(here, exist_ok=True)
    for name, instance, answer in CASES:
        file_name = re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-")
        with open(os.path.join(here, file_name), "wb") as f:
            f.write(instance + SEPARATOR + answer)


if __name__ == "__main__":
    main()
