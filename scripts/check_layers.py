#!/usr/bin/env python3
"""Keeps the includes of src/ in the order of the layers (README, Architecture).

A file may include its own folder and the folders before it in LAYERS; the hosts sit side by
side and none includes another. An include that goes the other way, or two folders that
include each other, fails the check, unless scripts/layer_exceptions.txt lists it with the
reason it cannot be turned around yet. An exception that no longer happens fails too, so the
list only shrinks.
"""
import pathlib
import re
import sys

# A tree other than this one can be checked: check_layers.py [ROOT].
ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
SRC = ROOT / "src"
EXCEPTIONS = ROOT / "scripts" / "layer_exceptions.txt"

# The foundation first. Folders on one line are one layer whose members may not include each other.
LAYERS = [
    ["platform"],
    ["engine"],
    ["records"],
    ["generators"],
    ["progression"],
    ["rewards"],
    ["services"],
    ["presentation"],
    ["core"],
    ["scenes"],
    ["hosts/headless", "hosts/native", "hosts/browser"],
    ["server"],
    ["sim"],
]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path: str):
    """The layer folder of a path relative to src/, or None for one outside every layer."""
    for folder in sorted(RANK, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def read_exceptions():
    allowed = {}
    if not EXCEPTIONS.exists():
        return allowed
    for number, line in enumerate(EXCEPTIONS.read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        edge, _, reason = line.partition("#")
        parts = edge.split()
        if len(parts) != 2 or not reason.strip():
            sys.exit(f"{EXCEPTIONS.name}:{number}: want 'FILE INCLUDED  # reason', got: {line}")
        allowed[(parts[0], parts[1])] = reason.strip()
    return allowed


def main() -> int:
    allowed = read_exceptions()
    used = set()
    problems = []
    edges = {}  # (from folder, to folder) -> first include that makes it
    for file in sorted(SRC.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(SRC).as_posix()
        here = folder_of(rel)
        if here is None:
            problems.append(f"src/{rel}: its folder is no layer; add it to LAYERS and the README")
            continue
        for target in INCLUDE.findall(file.read_text(encoding="utf-8")):
            there = folder_of(target)
            if there is None or there == here:
                continue
            edges.setdefault((here, there), (rel, target))
            if (rel, target) in allowed:
                used.add((rel, target))
                continue
            if RANK[there] > RANK[here]:
                problems.append(f"src/{rel}: includes {target}, but {there} comes after {here}")
            elif RANK[there] == RANK[here]:
                problems.append(f"src/{rel}: includes {target}; the hosts do not include each other")
    for (a, b), (rel, target) in sorted(edges.items()):
        if (b, a) in edges and a < b:
            back = edges[(b, a)]
            if (rel, target) in allowed or back in allowed:
                continue
            problems.append(f"{a} and {b} include each other: src/{rel} -> {target}, "
                            f"src/{back[0]} -> {back[1]}")
    for edge in sorted(set(allowed) - used):
        problems.append(f"{EXCEPTIONS.name}: '{edge[0]} {edge[1]}' no longer happens; remove it")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layers "
              f"(order in README, Architecture)", file=sys.stderr)
        return 1
    print(f"check_layers: every include of src/ follows the layers "
          f"({len(allowed)} listed exception(s))")
    return 0


if __name__ == "__main__":
    sys.exit(main())
