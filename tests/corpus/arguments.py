#!/usr/bin/env python3
"""Prints, one a line, the paths to give the tool so that it checks exactly the files of a
verdicts file below ROOT: a folder whole when every `*.rs` file the tool would find in it has a
verdict, and otherwise the files with one and the folders, in turn, within it. The files that
a verdicts file leaves out (its `skip` lines: date-and-time names, code broken on purpose) are
then not read. A file that the tool would find and the verdicts do not name is an error: the
tree is then not the one they were computed on.

usage: arguments.py VERDICTS ROOT
"""
import os
import sys
from pathlib import Path


def walked(folder):
    """Whether the tool's walk of a folder reaches files below it: not `target` or hidden."""
    return folder.name != "target" and not folder.name.startswith(".")


def arguments(folder, wanted, below, found):
    """The paths that check the wanted files below folder; below and found map each folder to
    the number of wanted files below it and of `*.rs` files that the tool finds there."""
    if below.get(folder, 0) == found[folder]:
        return [folder] if found[folder] else []
    paths = []
    for entry in sorted(folder.iterdir()):
        if entry in found:
            paths += arguments(entry, wanted, below, found)
        elif entry in wanted:
            paths.append(entry)
    return paths


def main():
    verdicts, root = Path(sys.argv[1]), Path(sys.argv[2])
    wanted, named, below = set(), set(), {}
    for line in verdicts.read_text().splitlines():
        fields = line.split("\t")
        file = root / fields[0]
        named.add(file)
        if fields[2] != "skip":
            wanted.add(file)
            for folder in file.parents:
                below[folder] = below.get(folder, 0) + 1
    found, unnamed = {root: 0}, []
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if walked(Path(d))]
        here = Path(folder)
        found.setdefault(here, 0)
        for file in (here / f for f in files if f.endswith(".rs")):
            if file not in named:
                unnamed.append(file)
            for above in file.parents:
                found[above] = found.get(above, 0) + 1
                if above == root:
                    break
    if unnamed:
        sys.exit(f"error: {len(unnamed)} file(s) without a stored verdict (run "
                 f"scripts/corpus-verdicts.py --root), such as {unnamed[0]}")
    for path in arguments(root, wanted, below, found):
        print(path)


if __name__ == "__main__":
    main()
