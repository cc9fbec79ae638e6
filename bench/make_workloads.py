#!/usr/bin/env python3
"""Writes the benchmark workloads: for each, NAME.in (instance) and NAME.ans
(a least answer), CR LF line ends. Seeds are fixed, so every run writes the
same bytes. Usage: make_workloads.py WORKDIR [--quick]

Prints the workload names, one a line, then the options that tell the
driver which workloads its summary compares: --per-word=SMALLER,LARGER (two
dictionaries of one kind on one text) and --fixed=NAME (a small dictionary).

--quick writes small stand-ins that need no word list, for CI.
"""
import os
import random
import sys

TEXT_LETTERS = 32049
GPL = "/usr/share/common-licenses/GPL-3"
WAMERICAN = "/usr/share/dict/american-english"
WAMERICAN_INSANE = "/usr/share/dict/american-english-insane"
LETTERS = [bytes([c]) for c in range(ord("a"), ord("z") + 1)]


def least_answer(text, words):
    """A least segmentation of `text` (bytes) into `words`, as answer bytes."""
    found = {w for w in words if 1 <= len(w) <= 16}
    n = len(text)
    inf = n + 1
    best = [inf] * (n + 1)
    cut = [0] * (n + 1)
    best[0] = 0
    for i in range(n):
        if best[i] == inf:
            continue
        for length in range(1, min(16, n - i) + 1):
            if best[i] + 1 < best[i + length] and text[i:i + length] in found:
                best[i + length] = best[i] + 1
                cut[i + length] = i
    if best[n] == inf:
        return b"0\r\n"
    pieces = []
    end = n
    while end > 0:
        pieces.append(text[cut[end]:end])
        end = cut[end]
    return b" ".join(reversed(pieces)) + b".\r\n"


def write_workload(workdir, name, text, words):
    instance = bytearray(text + b".\r\n")
    for w in words:
        instance += w + b"\r\n"
    tmp = os.path.join(workdir, name + ".tmp")
    with open(tmp + ".in", "wb") as f:
        f.write(instance)
    with open(tmp + ".ans", "wb") as f:
        f.write(least_answer(text, words))
    os.replace(tmp + ".ans", os.path.join(workdir, name + ".ans"))
    os.replace(tmp + ".in", os.path.join(workdir, name + ".in"))


def gpl_text(letters):
    with open(GPL, "rb") as f:
        raw = f.read().lower()
    base = bytes(c for c in raw if ord("a") <= c <= ord("z"))
    return (base * (letters // len(base) + 1))[:letters]


def word_list(path):
    """The list's words, then their lower-cased forms, then the 26 letters."""
    with open(path, "rb") as f:
        words = [line.rstrip(b"\n") for line in f if line.strip()]
    return words + [w.lower() for w in words] + LETTERS


def random_letters(rng, alphabet, count):
    return bytes(rng.choice(alphabet) for _ in range(count))


def random_words(rng, alphabet, count):
    return [random_letters(rng, alphabet, rng.randint(1, 16)) for _ in range(count)]


def english_sample(count):
    """`count` words of the word list drawn with a fixed seed, the 26 letters
    among them, so that the text can be spelled."""
    words = word_list(WAMERICAN)[:-len(LETTERS)]
    return random.Random(10).sample(words, count - len(LETTERS)) + LETTERS


def repeated_letter_words(count):
    return [b"a" * (1 + k % 16) for k in range(count)]


SMALL_TEXT = b"thequickbrownfoxjumpsoverthelazydog"
SMALL_WORDS = [b"the", b"quick", b"brown", b"fox", b"jumps", b"over", b"lazy", b"dog",
               b"thequick", b"do"]


# The dictionaries over {a, b}: the first `count` words of one generated
# list, so that each smaller one is part of the larger ones.
def ab_words(count):
    return random_words(random.Random(3), b"ab", count)


# CJK-like: letters of three UTF-8 bytes (U+4E00 on), drawn with falling
# weights as a language's characters are; words of 1 to 5 letters (3 to 15
# bytes), two letters the most common length; the text is words of the
# first part of the vocabulary run together, and every letter is a word, so
# that the text can be spelled.
CJK_LETTERS = 3000


def cjk_workload(word_count, text_bytes=TEXT_LETTERS):
    """`text_bytes` rounded down to whole letters: 10,683 letters for the
    full text."""
    rng = random.Random(23)
    letters = [chr(0x4E00 + k).encode() for k in range(CJK_LETTERS)]
    weights = [1.0 / (k + 10) for k in range(CJK_LETTERS)]
    lengths = [1, 2, 2, 2, 2, 3, 3, 4, 5]
    seen = set(letters)
    vocabulary = []
    while len(vocabulary) < word_count - CJK_LETTERS:
        word = b"".join(rng.choices(letters, weights, k=rng.choice(lengths)))
        if word not in seen:
            seen.add(word)
            vocabulary.append(word)
    common = vocabulary[:word_count // 50]
    text = bytearray()
    while len(text) < text_bytes:
        text += rng.choice(common)
    text = bytes(text[:text_bytes - text_bytes % 3])
    words = vocabulary + letters
    rng.shuffle(words)
    return text, words


# Random text over 93 letters (the bytes 33 to 126 but "."), and as many
# words again that are pieces of the text (1 to 16 bytes from a random
# place) as words of random letters, which all but the shortest are not.
LETTERS_93 = bytes(c for c in range(33, 127) if c != ord("."))


def random_93_workload(word_count, text_letters=TEXT_LETTERS):
    rng = random.Random(93)
    text = random_letters(rng, LETTERS_93, text_letters)
    words = []
    for k in range(word_count):
        length = rng.randint(1, 16)
        if k % 2 == 0:
            start = rng.randrange(len(text) - length + 1)
            words.append(text[start:start + length])
        else:
            words.append(random_letters(rng, LETTERS_93, length))
    return text, words


def workloads(quick):
    ab = b"ab"
    if quick:
        return [
            ("ab-random", lambda: (random_letters(random.Random(2), ab, 2000), ab_words(20000))),
            ("a-repeated", lambda: (b"a" * 2000, repeated_letter_words(2000))),
            ("small", lambda: (SMALL_TEXT, SMALL_WORDS)),
            ("ab-10k", lambda: (random_letters(random.Random(2), ab, 2000), ab_words(10_000))),
            ("ab-40k", lambda: (random_letters(random.Random(2), ab, 2000), ab_words(40_000))),
            ("cjk", lambda: cjk_workload(20_000, 2001)),
            ("random-93", lambda: random_93_workload(20_000, 2000)),
        ]
    return [
        ("english", lambda: (gpl_text(TEXT_LETTERS), word_list(WAMERICAN))),
        ("english-insane", lambda: (gpl_text(TEXT_LETTERS), word_list(WAMERICAN_INSANE))),
        ("ab-random", lambda: (random_letters(random.Random(2), ab, TEXT_LETTERS),
                               ab_words(2_000_000))),
        ("a-repeated", lambda: (b"a" * TEXT_LETTERS, repeated_letter_words(200_000))),
        ("small", lambda: (SMALL_TEXT, SMALL_WORDS)),
        ("english-10k", lambda: (gpl_text(TEXT_LETTERS), english_sample(10_000))),
        ("ab-1m", lambda: (random_letters(random.Random(2), ab, TEXT_LETTERS),
                           ab_words(1_000_000))),
        ("ab-4m", lambda: (random_letters(random.Random(2), ab, TEXT_LETTERS),
                           ab_words(4_000_000))),
        ("cjk", lambda: cjk_workload(346_000)),
        ("random-93", lambda: random_93_workload(1_000_000)),
    ]


# What the driver's summary compares, as its options.
def summary_options(quick):
    if quick:
        return ["--per-word=ab-10k,ab-40k", "--fixed=small"]
    return ["--per-word=ab-1m,ab-4m", "--fixed=english-10k"]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_workloads.py WORKDIR [--quick]")
    workdir = sys.argv[1]
    quick = "--quick" in sys.argv[2:]
    os.makedirs(workdir, exist_ok=True)
    for name, make in workloads(quick):
        if os.path.exists(os.path.join(workdir, name + ".in")):
            continue
        text, words = make()
        write_workload(workdir, name, text, words)
        print(f"wrote {name}: {len(text)} letters, {len(words)} words", flush=True)
    for name, _ in workloads(quick):
        print(name)
    for option in summary_options(quick):
        print(option)


if __name__ == "__main__":
    main()
