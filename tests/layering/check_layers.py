#!/usr/bin/env python3
"""Holds every project include in src/ to the module graph the build declares.

Usage: check_layers.py MODULE_GRAPH SRC_DIR

MODULE_GRAPH has one line a module: its name, its folder below SRC_DIR ("-" for
a name that only groups other modules) and the targets it depends on. A source
may include headers of its own module and of the modules it depends on, directly
or through them; anything else is a layering fault and fails the check. The
graph itself must have no cycle.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_graph(path):
    folders, deps = {}, {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            words = line.split()
            if not words:
                continue
            name, folder, targets = words[0], words[1], words[2:]
            if folder != "-":
                folders[name] = folder
            deps[name] = [t for t in targets if "::" not in t]
    return folders, deps


def find_cycle(deps):
    state = {}

    def visit(name, trail):
        state[name] = "open"
        for dep in deps.get(name, []):
            if state.get(dep) == "open":
                return trail + [name, dep]
            if dep not in state:
                found = visit(dep, trail + [name])
                if found:
                    return found
        state[name] = "done"
        return None

    for name in deps:
        if name not in state:
            found = visit(name, [])
            if found:
                return found
    return None


def reachable(deps, start):
    seen, todo = set(), [start]
    while todo:
        for dep in deps.get(todo.pop(), []):
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def owner(folders, relative):
    """The module whose folder holds the file: the longest folder that matches."""
    best = None
    for name, folder in folders.items():
        if relative.startswith(folder + "/"):
            if best is None or len(folder) > len(folders[best]):
                best = name
    return best


def check(graph_path, src_dir):
    folders, deps = read_graph(graph_path)
    faults = []
    cycle = find_cycle(deps)
    if cycle:
        faults.append("module graph has a cycle: " + " -> ".join(cycle))
    allowed = {name: reachable(deps, name) | {name} for name in folders}
    for root, _, files in os.walk(src_dir):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, file)
            relative = os.path.relpath(path, src_dir)
            module = owner(folders, relative)
            if module is None:
                faults.append(f"{relative}: belongs to no declared module")
                continue
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for header in INCLUDE.findall(text):
                target = owner(folders, header)
                if target is not None and target not in allowed[module]:
                    faults.append(f"{relative}: includes {header} ({module} may not depend on {target})")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(sys.argv[1], sys.argv[2])
    for fault in faults:
        print(fault)
    print(f"{0 if faults else 1} passed, {1 if faults else 0} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
