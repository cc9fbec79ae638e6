#!/usr/bin/env python3
"""Writes one self-contained C++ source from the checker's own units.

Starts from a top file and follows its `#include "..."` lines: each header of
the tree is pulled in once, where it is first included, and the unit's .cc
(the file beside the header with the same name) after it, so that a unit
added later is picked up as soon as something includes its header. The
local include lines are dropped; `#include <...>` lines are gathered at the
top, each once, except those inside an `#if` block, which stay where they
stand. `#line` directives keep every compiler message (and every
__builtin_FILE() and __builtin_LINE()) pointing at the file and line of the
tree.

It refuses, writing nothing and exiting with status 1, when it would pull in
  - a header that is not on the list of allowed ones (the C++ standard
    library, the SSE2 intrinsics, and the names given with --allow), such as a
    POSIX header: the source must build wherever a C++17 compiler does;
  - a unit named with --exclude (a unit that must stay out);
  - a local include it cannot find in the tree.

Usage:
  amalgamate.py --root DIR --top FILE --out FILE [--implementation H=CC]...
                [--exclude NAME]... [--allow HEADER]... [--header LINE]...
                [--depfile FILE]

  --implementation H=CC  the header H is implemented by CC instead of the .cc
                         beside it (paths from the root's src/)
  --exclude NAME         a unit (path from src/ without suffix) or one file of
                         it (with suffix) that must not be reached
  --allow HEADER         a further <HEADER> that may be included (testlib.h)
  --header LINE          a line of the comment at the top of the source
  --embed-header FILE    also writes FILE, a C++ header holding the source as
                         the std::string_view --embed-name (kCheckSource)
  --depfile FILE         a Makefile-style list of the files read, for the build

Exit status 0 when the source is written, 1 when refused, 2 on wrong usage.
Python 3 standard library only.
"""

import argparse
import os
import re
import sys
import tempfile

LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"\s*(//.*)?$')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>\s*(//.*)?$")
PRAGMA_ONCE = re.compile(r"^\s*#\s*pragma\s+once\s*$")
CONDITIONAL_START = re.compile(r"^\s*#\s*if(n?def)?\b")
CONDITIONAL_END = re.compile(r"^\s*#\s*endif\b")

# The C++17 standard library's headers (C++20's are refused: the source is
# compiled as C++17), and the x86 SSE2 intrinsics every x86-64 compiler has.
STANDARD_HEADERS = set(
    """
    algorithm any array atomic bitset cassert cctype cerrno cfloat charconv chrono cinttypes
    climits clocale cmath complex condition_variable csetjmp csignal cstdarg cstddef cstdint
    cstdio cstdlib cstring ctime cwchar cwctype deque exception execution forward_list fstream
    functional initializer_list iomanip ios iosfwd iostream istream iterator limits list locale
    map memory memory_resource mutex new numeric optional ostream queue random ratio regex
    scoped_allocator set shared_mutex sstream stack stdexcept streambuf string string_view
    system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
    valarray variant vector
    emmintrin.h xmmintrin.h
    """.split()
)


class Refusal(Exception):
    pass


class Amalgamation:
    def __init__(self, root, implementations, excluded, allowed):
        self.root = root
        self.src = os.path.join(root, "src")
        self.implementations = implementations
        self.excluded = excluded
        self.allowed = STANDARD_HEADERS | set(allowed)
        self.emitted = set()  # files (paths from the root) already written
        self.system_includes = []
        self.body = []
        self.pending_units = []  # .cc files still to write, in order found
        self.read_files = []

    def relative(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def resolve(self, including, name):
        for base in (os.path.dirname(including), self.src):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        raise Refusal(f'{self.relative(including)}: #include "{name}" names no file of the tree')

    def unit_of(self, path):
        """The unit's name: its path from src/ without the suffix."""
        return os.path.splitext(os.path.relpath(path, self.src))[0].replace(os.sep, "/")

    def implementation_of(self, header):
        key = os.path.relpath(header, self.src).replace(os.sep, "/")
        if key in self.implementations:
            return os.path.join(self.src, self.implementations[key])
        source = os.path.splitext(header)[0] + ".cc"
        return source if os.path.isfile(source) else None

    def check_unit(self, path, reached_from):
        unit = self.unit_of(path)
        file = os.path.relpath(path, self.src).replace(os.sep, "/")
        for name in (unit, file):
            if name in self.excluded:
                raise Refusal(f"{self.relative(reached_from)} pulls in {name}, which must stay out")

    def emit(self, path, reached_from):
        relative = self.relative(path)
        if path in self.emitted:
            return
        self.check_unit(path, reached_from)
        self.emitted.add(path)
        self.read_files.append(path)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        self.body.append(f'#line 1 "{relative}"')
        resume = False  # a #line is needed before the next line written
        depth = 0  # of #if blocks around the line
        for number, line in enumerate(lines, 1):
            if CONDITIONAL_START.match(line):
                depth += 1
            elif CONDITIONAL_END.match(line):
                depth -= 1
            local = LOCAL_INCLUDE.match(line)
            system = SYSTEM_INCLUDE.match(line)
            if local and local.group(1) in self.allowed:
                # A header the judge supplies (testlib.h): kept where it
                # stands, which is in the top file, after every unit.
                self.body.append(line)
                continue
            if local:
                header = self.resolve(path, local.group(1))
                self.emit(header, path)
                source = self.implementation_of(header)
                if source is not None and source not in self.emitted and source not in self.pending_units:
                    self.check_unit(source, header)
                    self.pending_units.append(source)
                resume = True
                continue
            if system:
                name = system.group(1)
                if name not in self.allowed:
                    raise Refusal(f"{relative}:{number}: #include <{name}> is not allowed in the single source")
                if depth == 0:
                    if name not in self.system_includes:
                        self.system_includes.append(name)
                    resume = True
                    continue
                # Chosen by the preprocessor (the SSE2 intrinsics where the
                # target has them): kept where it stands, below.
            if PRAGMA_ONCE.match(line):
                resume = True
                continue
            if resume:
                self.body.append(f'#line {number} "{relative}"')
                resume = False
            self.body.append(line)

    def local_includes(self, path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                match = LOCAL_INCLUDE.match(line)
                if match and match.group(1) not in self.allowed:
                    yield self.resolve(path, match.group(1))

    def run(self, top):
        # The top file comes last, so that what it includes from the judge
        # (testlib.h, with its macros and, on Windows, windows.h) follows
        # every unit of the tree.
        for header in self.local_includes(top):
            self.emit(header, top)
            source = self.implementation_of(header)
            if source is not None and source not in self.emitted and source not in self.pending_units:
                self.check_unit(source, header)
                self.pending_units.append(source)
            # The units' sources, each after the headers it needs; a source
            # may reach further units, which join the queue.
            while self.pending_units:
                source = self.pending_units.pop(0)
                self.emit(source, source)
        self.emit(top, top)
        return self.system_includes, self.body


def write_whole(path, text):
    """Writes `text` to `path` whole or not at all: into a temporary file of
    its own in the same folder, renamed over `path`."""
    handle, temporary = tempfile.mkstemp(prefix=os.path.basename(path) + ".",
                                         suffix=".tmp", dir=os.path.dirname(path) or ".")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        # The mode an ordinary new file gets (mkstemp's is 0600).
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Writes one C++ source from the checker's units.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--top", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--implementation", action="append", default=[])
    parser.add_argument("--exclude", action="append", default=[])
    parser.add_argument("--allow", action="append", default=[])
    parser.add_argument("--header", action="append", default=[], help="a comment line put at the top")
    parser.add_argument("--depfile")
    parser.add_argument("--embed-header", help="also a C++ header holding the source as --embed-name")
    parser.add_argument("--embed-name", default="kCheckSource")
    return parser.parse_args(argv)


def main(argv):
    arguments = parse_arguments(argv)
    root = os.path.abspath(arguments.root)
    implementations = {}
    for pair in arguments.implementation:
        header, _, source = pair.partition("=")
        if not source:
            print(f"amalgamate.py: --implementation {pair}: expected HEADER=SOURCE", file=sys.stderr)
            return 2
        implementations[header] = source
    top = os.path.abspath(os.path.join(root, arguments.top))
    amalgamation = Amalgamation(root, implementations, set(arguments.exclude), arguments.allow)
    try:
        system_includes, body = amalgamation.run(top)
    except (Refusal, OSError) as problem:
        print(f"amalgamate.py: refused, nothing written: {problem}", file=sys.stderr)
        return 1

    text = []
    if arguments.header:
        text += ["// " + line if line else "//" for line in arguments.header]
        text.append("")
    # Told in one line rather than by the first C++17 construct an older
    # standard stumbles on (clang before 16 compiles C++14 by default).
    text += [
        "#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L",
        '#error "this source is C++17: compile it as C++17 or later (g++ -std=c++17)"',
        "#endif",
        "",
    ]
    text += [f"#include <{name}>" for name in system_includes]
    text.append("")
    text += body
    output = "\n".join(text) + "\n"

    # Written whole or not at all: into a file of its own beside it, then
    # renamed, so that two builds writing the same file at once cannot take
    # each other's temporary file.
    write_whole(arguments.out, output)
    if arguments.embed_header:
        delimiter = "amalgamation"
        if ")" + delimiter + '"' in output:
            print("amalgamate.py: refused: the source holds the raw string's end", file=sys.stderr)
            return 1
        header = (
            "// Generated by the build (cmake/amalgamate.py); do not edit.\n#pragma once\n\n"
            "#include <string_view>\n\nnamespace segcheck {\n\n"
            # The view takes the array's size: built from the pointer alone, its
            # length would be counted in a constant loop, which g++ stops at
            # 262,144 steps, and the source is about that long (a unit more
            # made it longer, and the build failed).
            f"inline constexpr char {arguments.embed_name}Bytes[] = R\"{delimiter}("
            + output
            + f"){delimiter}\";\n"
            f"inline constexpr std::string_view {arguments.embed_name}{{{arguments.embed_name}Bytes,\n"
            f"    sizeof({arguments.embed_name}Bytes) - 1}};\n\n}}  // namespace segcheck\n"
        )
        write_whole(arguments.embed_header, header)
    if arguments.depfile:
        files = [os.path.abspath(__file__)] + amalgamation.read_files
        with open(arguments.depfile, "w", encoding="utf-8") as f:
            f.write(arguments.out + ": " + " ".join(p.replace(" ", "\\ ") for p in files) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
