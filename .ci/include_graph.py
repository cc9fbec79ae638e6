#!/usr/bin/env python3
"""The include graph of the sources: no loop between units, no arrow up.

Reads every `#include "..."` line of src/, tests/, fuzz/ and bench/ and
fails, naming each one, on

  - an include loop between units: a unit is foo.h with foo.cc in one
    folder, and no unit may include, directly or through others, a header of
    a unit that includes its own;
  - an upward arrow: a file of src/ that includes a header of a layer above
    its own, or of another folder of its own layer;
  - a file of src/ that includes test support (tests/), other than the unit
    tests beside the units;
  - an include that points into one of the tree's folders and names no
    file there (a stale include);
  - a main() outside src/mains/, where every main() of the product is.

The layers, lowest first; each may include only what lies below it and its
own folder:

  1. textio      text files, the failure record, the codes and the byte display
  2. analysis    instance analysis: loading, position index, marking, counts
     run         run control's floor: the run in progress and its end, the
                 verdicts, the stops, the command line
     cli         the tools' command-line manners and exit statuses (no arrow
                 between analysis, run and cli, any way)
  3. validation  the answer scanner
  4. checker     the checker's sequence of a run (runChecker)
  5. adapters    the judge adapters
  6. tools       the setter's toolkit and segpack
  7. mains       every main(), one file per executable: src/mains/

A unit test beside its unit (src/X/foo_test.cc) is held to X's layer, and so
is every src/ header it reaches through the test support it includes.
tests/, fuzz/ and bench/ stand above all layers; only loops count there.

KNOWN_ARROWS names arrows that break these rules today and are allowed until
their code is moved; an entry that no longer occurs fails the check, so that
the list only shrinks.

Usage: .ci/include_graph.py [ROOT]   (ROOT: the repository, default: this
script's parent's parent). Exit status 0 when the graph keeps the rules, 1
when it does not, 2 on wrong usage. Python 3 standard library only.
"""

import os
import re
import sys

LAYERS = [
    ("textio",),
    ("analysis", "run", "cli"),
    ("validation",),
    ("checker",),
    ("adapters",),
    ("tools",),
    ("mains",),
]

# (including file, included header) -> why: arrows that break the rules and
# are allowed until their code moves. Empty: every file keeps the rules; a
# new entry needs a reason and an owner.
KNOWN_ARROWS = {}

SCANNED = ("src", "tests", "fuzz", "bench")
# Where an include is looked for after the including file's own folder: the
# build's include directories.
INCLUDE_DIRECTORIES = ("src", "tests", "fuzz")
SOURCE_SUFFIXES = (".h", ".cc")
# Files that are compiled in as data, not as code.
SKIPPED_FOLDERS = ("src/tools/pack_templates",)
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}


def source_files(root):
    for top in SCANNED:
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            relative_folder = os.path.relpath(folder, root)
            if relative_folder.startswith(SKIPPED_FOLDERS):
                subfolders[:] = []
                continue
            subfolders.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(relative_folder, name)


def read_includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE_LINE.match(line)
            if match:
                yield number, match.group(1)


def resolve(root, path, name):
    """The included file as a path from the root, or None."""
    candidates = [os.path.join(os.path.dirname(path), name)]
    candidates += [os.path.join(d, name) for d in INCLUDE_DIRECTORIES]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def unit_of(path):
    """foo.h and foo.cc are the unit foo. A test (foo_test.cc) keeps its own
    name: nothing includes it, so it closes no loop of its unit's."""
    return os.path.splitext(path)[0]


MAIN_DEFINITION = re.compile(r"^\s*int\s+main\s*\(", re.MULTILINE)


def defines_main(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return MAIN_DEFINITION.search(f.read()) is not None


def layer_of(path):
    """The layer folder of a file of src/, or None outside src/."""
    if not path.startswith("src/"):
        return None
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else None


def is_unit_test(path):
    return path.startswith("src/") and path.endswith("_test.cc")


def shown_arrow(path, header):
    return f"{path} includes {header}"


def find_loops(edges):
    """The strongly connected components of more than one unit (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    loops = []
    counter = [0]

    def visit(start):
        # Iterative, so that a long chain cannot exhaust Python's stack.
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter[0]
                    counter[0] += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(edges.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    loops.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return loops


def loop_path(edges, members):
    """One cycle through the loop's units, as a list that ends where it began."""
    inside = set(members)
    start = members[0]
    # Breadth-first from the start back to it, within the loop.
    previous = {}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for successor in sorted(edges.get(node, ())):
                if successor not in inside or successor in previous:
                    continue
                previous[successor] = node
                if successor == start:
                    path = [start]
                    node_back = node
                    while node_back != start:
                        path.append(node_back)
                        node_back = previous[node_back]
                    path.append(start)
                    return list(reversed(path))
                following.append(successor)
        frontier = following
    return members + [start]


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print("usage: include_graph.py [ROOT]", file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    files = list(source_files(root))
    our_folders = {path.split("/")[1] for path in files if path.count("/") >= 2}
    includes = {}  # file -> [(line, header)]
    problems = []
    for path in files:
        resolved = []
        for number, name in read_includes(root, path):
            header = resolve(root, path, name)
            if header is None:
                # Only a name that points into the tree is a stale include;
                # others (a library's, the generated segcheck/) are not ours.
                if name.split("/")[0] in our_folders:
                    problems.append(f'{path}:{number}: #include "{name}" names no file of the tree')
                continue
            resolved.append((number, header))
        includes[path] = resolved

    for path in files:
        if path.startswith("src/") and not path.startswith("src/mains/") and defines_main(root, path):
            problems.append(f"{path} defines main(): every main() is in src/mains/")

    # Loops between units.
    edges = {}
    arrows_by_edge = {}
    for path, headers in includes.items():
        for _, header in headers:
            source, target = unit_of(path), unit_of(header)
            if source == target:
                continue
            edges.setdefault(source, set()).add(target)
            arrows_by_edge.setdefault((source, target), []).append(shown_arrow(path, header))
    for members in find_loops(edges):
        cycle = loop_path(edges, members)
        steps = [arrows_by_edge[(a, b)][0] for a, b in zip(cycle, cycle[1:])]
        problems.append("include loop between units: " + " -> ".join(cycle) + " (" + "; ".join(steps) + ")")

    # What each test support header reaches in src/, for the unit tests.
    reach_memo = {}

    def src_headers_reached(header, seen):
        if header in reach_memo:
            return reach_memo[header]
        if header in seen:
            return set()
        seen.add(header)
        reached = set()
        for _, included in includes.get(header, ()):
            if included.startswith("src/"):
                reached.add(included)
            else:
                reached |= src_headers_reached(included, seen)
        reach_memo[header] = reached
        return reached

    # Arrows up, and product code on test support.
    used_exceptions = set()

    def check_arrow(path, header, through=None):
        own = layer_of(path)
        target = layer_of(header)
        if own is None or target is None or own == target:
            return
        shown = shown_arrow(path, header) + (f" (through {through})" if through else "")
        if target == "mains":
            problems.append(f"{shown}: nothing may include a main")
            return
        if own not in RANK or target not in RANK:
            unknown = own if own not in RANK else target
            problems.append(f"{shown}: src/{unknown}/ is in no layer; name it in LAYERS")
            return
        if RANK[target] < RANK[own]:
            return
        if (path, header) in KNOWN_ARROWS:
            used_exceptions.add((path, header))
            return
        if RANK[target] == RANK[own]:
            problems.append(f"{shown}: {own} and {target} share a layer and include nothing of each other")
        else:
            problems.append(
                f"{shown}: an upward arrow, {own} (layer {RANK[own] + 1}) below {target} (layer {RANK[target] + 1})"
            )

    for path, headers in sorted(includes.items()):
        if not path.startswith("src/"):
            continue
        for _, header in headers:
            if header.startswith("src/"):
                check_arrow(path, header)
            elif not is_unit_test(path):
                problems.append(f"{shown_arrow(path, header)}: product code includes test support")
            else:
                for reached in sorted(src_headers_reached(header, set())):
                    check_arrow(path, reached, through=header)

    for path, header in sorted(set(KNOWN_ARROWS) - used_exceptions):
        problems.append(f"KNOWN_ARROWS names {shown_arrow(path, header)}, which no longer occurs: remove it")

    arrow_count = sum(len(h) for h in includes.values())
    if problems:
        for problem in problems:
            print(f"include graph: {problem}")
        print(f"include graph: FAILED: {len(problems)} problem(s) in {len(files)} files")
        return 1
    allowed = f"; {len(used_exceptions)} known arrow(s) allowed for now" if used_exceptions else ""
    for path, header in sorted(used_exceptions):
        print(f"include graph: allowed for now: {shown_arrow(path, header)} ({KNOWN_ARROWS[(path, header)]})")
    units = {unit_of(path) for path in files if not path.endswith("_test.cc")}
    print(
        f"include graph: {len(files)} files, {len(units)} units, {arrow_count} includes: "
        f"no loop, no upward arrow{allowed}"
    )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
