#!/usr/bin/env python3
"""Fails when a #include goes up a layer.

Every source folder belongs to one layer and may include only its own folder and
the folders this table lets it reach (the same graph the libraries link in
core/CMakeLists.txt). Quoted includes are resolved the way the compiler finds
them: beside the including file, then under core/src, mapgen/src and, for
native/, native/src. System includes (<...>) are not checked.

Usage: tools/check_layers.py [repository root]
"""
import os
import re
import sys

# Folder -> the folders below it that it may include directly. Reaching through a
# layer is allowed (render may include sim/ because render links scene, which
# links ... sim), so each entry lists its direct links and the closure is taken.
LINKS = {
    "base": [],
    "mapgen": ["base"],
    "path": ["mapgen"],
    "sim": ["path"],
    "ai": ["sim"],
    "assets": ["base"],
    "audio": ["base"],
    "text": ["base"],
    "client": ["sim", "ai", "assets", "audio", "text"],
    "hud": ["client"],
    "scene": ["hud"],
    "render": ["scene"],
    "app": ["render"],
    "native": ["app"],
}

# Includes that go up on purpose, each named: (including file, included folder).
# The tick calls the opponent; sim and ai are one library for it.
UPWARD = {
    ("core/src/sim/tick.cpp", "ai"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ROOTS = {"core/src": "core", "mapgen/src": "mapgen", "native/src": "native"}


def reach(folder, seen=None):
    seen = set() if seen is None else seen
    for below in LINKS[folder]:
        if below not in seen:
            seen.add(below)
            reach(below, seen)
    return seen


def folder_of(rel):
    """The layer folder of a file path relative to the repository root."""
    parts = rel.split("/")
    if parts[0] == "core" and len(parts) > 3:
        return parts[2]
    if parts[0] in ("mapgen", "native"):
        return parts[0]
    return None


def resolve(root, rel, name):
    here = os.path.dirname(rel)
    candidates = [here, "core/src", "mapgen/src"]
    if rel.startswith("native/"):
        candidates.append("native/src")
    for base in candidates:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def check(root):
    faults = []
    for top in ROOTS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), root)
                src = folder_of(rel)
                if src not in LINKS:
                    faults.append(f"{rel}: folder {src} has no layer")
                    continue
                allowed = reach(src) | {src}
                with open(os.path.join(root, rel), encoding="utf-8") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, rel, m.group(1))
                        if target is None:
                            faults.append(f"{rel}:{number}: \"{m.group(1)}\" is not in a folder it may reach")
                            continue
                        dst = folder_of(target)
                        if dst in allowed or (rel, dst) in UPWARD:
                            continue
                        faults.append(f"{rel}:{number}: {src} includes {m.group(1)} of {dst}, a layer above it")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
