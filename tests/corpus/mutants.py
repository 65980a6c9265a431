#!/usr/bin/env python3
"""Writes the corpus files with an insertion (tests/corpus/mutants.txt) into a folder, one
package of the edition they come from for each edition, and their verdicts in the form of
tests/corpus/verdicts.txt, for compare.py. The file of line N of mutants.txt is
EDITION/src/mN.rs, N from 1.

usage: mutants.py MUTANTS REGISTRY FOLDER
"""
import sys
from pathlib import Path


def main():
    mutants, registry, folder = (Path(a) for a in sys.argv[1:])
    verdicts = []
    for number, line in enumerate(mutants.read_text().splitlines(), 1):
        path, edition, offset, insertion, verdict = line.split("\t", 4)
        package = folder / edition
        if not package.exists():
            (package / "src").mkdir(parents=True)
            (package / "Cargo.toml").write_text(
                f'[package]\nname = "mutants"\nversion = "0.0.0"\nedition = "{edition}"\n')
        text = (registry / path).read_bytes()
        mutant = f"{edition}/src/m{number}.rs"
        (folder / mutant).write_bytes(text[:int(offset)] + insertion.encode() + text[int(offset):])
        verdicts.append(f"{mutant}\t{edition}\t{verdict}\n")
    (folder / "verdicts.txt").write_text("".join(verdicts))


if __name__ == "__main__":
    main()
