#!/usr/bin/env python3
"""Checks that the folders of src/ include each other only downwards.

The layers and what each may use are read from the table in ARCHITECTURE.md, so the document
and the check cannot drift apart. Every `#include "folder/File.h"` of a file in src/<folder>/
must name its own folder or one its layer may use; the allowed uses must themselves form no
cycle. Each layer is the CMake library vkelto_<layer> of src/CMakeLists.txt, which may link
only the libraries of the layers it may use.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
TABLE_START = "<!-- layers -->"
TABLE_END = "<!-- /layers -->"


def read_layers(architecture):
    """Returns {folder: set of folders it may use}, in the table's order (lowest first)."""
    text = architecture.read_text(encoding="utf-8")
    try:
        table = text.split(TABLE_START, 1)[1].split(TABLE_END, 1)[0]
    except IndexError:
        sys.exit(f"{architecture}: no layer table between {TABLE_START} and {TABLE_END}")
    layers = {}
    for line in table.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].startswith("`"):
            continue
        folder = cells[0].strip("`").rstrip("/")
        uses = {use.strip().strip("`").rstrip("/") for use in cells[-1].split(",")}
        layers[folder] = {use for use in uses if use and use != "Qt only"}
    for folder, uses in layers.items():
        for use in uses:
            if use not in layers:
                sys.exit(f"{architecture}: layer {folder} uses {use}, which is not in the table")
    return layers


def find_cycle(graph):
    """Returns one cycle of the folder graph as a list of folders, or None."""
    state = {}
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def read_includes(src):
    """Yields (file relative to src, line number, included path, its folder, the folder)."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(src)
        if len(relative.parts) < 2:
            yield relative.as_posix(), 0, "", "", ""
            continue
        folder = relative.parts[0]
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and "/" in match.group(1):
                included = match.group(1)
                yield relative.as_posix(), number, included, included.split("/")[0], folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--root", type=pathlib.Path, default=root)
    args = parser.parse_args()

    src = args.root / "src"
    layers = read_layers(args.root / "ARCHITECTURE.md")
    problems = []

    cycle = find_cycle(layers)
    if cycle:
        problems.append("the layer table has a cycle: " + " -> ".join(cycle))

    used = {}
    for file, number, included, target, folder in read_includes(src):
        if not folder:
            problems.append(f"src/{file}: every source file belongs to the folder of a layer")
            continue
        if folder not in layers:
            problems.append(f"src/{file}: folder {folder} is not in the layer table")
            continue
        if target == folder:
            continue
        used.setdefault(folder, set()).add(target)
        if target in layers[folder]:
            continue
        above = target in layers and folder in reachable(layers, target)
        how = "a layer above it" if above else "a layer it may not use"
        problems.append(f"src/{file}:{number}: {folder} includes {included}, {how}")

    problems += check_libraries(src / "CMakeLists.txt", layers)

    cycle = find_cycle(used)
    if cycle:
        problems.append("the includes of src/ form a cycle: " + " -> ".join(cycle))

    for problem in problems:
        print(problem)
    return 1 if problems else 0


LINK = re.compile(r"target_link_libraries\(\s*vkelto_(\w+)([^)]*)\)", re.S)


def check_libraries(cmake_file, layers):
    """Every layer has its library, and a library links only the layers its row names."""
    text = cmake_file.read_text(encoding="utf-8")
    problems = []
    made = set(re.findall(r"^vkelto_layer\((\w+)", text, re.M))
    for layer in sorted(set(layers) - made):
        problems.append(f"src/CMakeLists.txt: layer {layer} has no library vkelto_{layer}")
    for match in LINK.finditer(text):
        layer, arguments = match.group(1), match.group(2)
        if layer not in layers:
            continue
        for used in re.findall(r"\bvkelto_(\w+)", arguments):
            if used in layers and used not in layers[layer]:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"src/CMakeLists.txt:{line}: vkelto_{layer} links vkelto_{used}, "
                                f"a layer it may not use")
    return problems


def reachable(layers, start):
    """The folders that start may use, directly or through others."""
    seen = set()
    todo = [start]
    while todo:
        for use in layers.get(todo.pop(), ()):
            if use not in seen:
                seen.add(use)
                todo.append(use)
    return seen


if __name__ == "__main__":
    sys.exit(main())
