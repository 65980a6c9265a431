#!/usr/bin/env python3
"""Compares the tool's `--check --message-format=json` diagnostics on the corpus with rustc's
stored verdicts (tests/corpus/verdicts.txt): a file rustc accepts must have no diagnostic, and
a file rustc rejects must have rustc's first error, with its message, as the first diagnostic.
Prints one line per file that differs and exits 1 when any does.

usage: compare.py VERDICTS DIAGNOSTICS FOLDER...

The folders (the crates of scripts/corpus-dirs.sh, for one) share a parent, which the paths of
the verdicts are relative to.
"""
import json
import os
import sys
from pathlib import Path


def stored_verdicts(path):
    """Path relative to the registry -> (edition, None) for an accepted file, or
    (edition, (line:column, message)) for a rejected one."""
    verdicts = {}
    for line in Path(path).read_text().splitlines():
        fields = line.split("\t")
        if fields[2] == "accept":
            verdicts[fields[0]] = (fields[1], None)
        else:
            verdicts[fields[0]] = (fields[1], (fields[3], fields[4]))
    return verdicts


def corpus_files(registry, folders):
    """The *.rs files that the tool checks below the folders (it skips `target` and hidden
    folders), relative to the registry."""
    found = set()
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if d != "target" and not d.startswith(".")]
            rust = [Path(root) / f for f in files if f.endswith(".rs")]
            found |= {str(path.relative_to(registry)) for path in rust}
    return found


def first_diagnostics(path, registry):
    """Path relative to the registry -> (line:column, message) of the tool's first error on it;
    a diagnostic without a file, or a line that is not one (a sanitizer's report), comes under
    None."""
    first = {}
    for line in Path(path).read_text(errors="replace").splitlines():
        try:
            diagnostic = json.loads(line)
        except json.JSONDecodeError:
            first.setdefault(None, ("", line))
            continue
        # Notes such as rustc's pointer to `rustc --explain`, and the closing count, are no
        # file's verdict.
        if diagnostic["level"] != "error" or diagnostic["message"].startswith("aborting due to"):
            continue
        primary = [s for s in diagnostic["spans"] if s["is_primary"]]
        if not primary:
            first.setdefault(None, ("", diagnostic["message"]))
            continue
        span = primary[0]
        file = os.path.relpath(span["file_name"], registry)
        where = f"{span['line_start']}:{span['column_start']}"
        first.setdefault(file, (where, diagnostic["message"]))
    return first


def described(verdict):
    return f"rejects it at {verdict[0]}: {verdict[1]}" if verdict else "accepts it"


def main():
    verdicts_path, diagnostics_path, *folders = sys.argv[1:]
    registry = Path(folders[0]).parent
    verdicts = stored_verdicts(verdicts_path)
    files = corpus_files(registry, folders)
    diagnostics = first_diagnostics(diagnostics_path, registry)

    differences = []
    for file in sorted(files - verdicts.keys()):
        differences.append(f"{file}: no stored verdict (run scripts/corpus-verdicts.py)")
    for file in sorted(verdicts.keys() - files):
        differences.append(f"{file}: has a stored verdict but is not in the corpus")
    if None in diagnostics:
        stray = diagnostics.pop(None)[1]
        differences.append(f"the tool printed what is no file's diagnostic: {stray}")
    for file in sorted(diagnostics.keys() - verdicts.keys()):
        where, message = diagnostics[file]
        differences.append(f"{file}: a diagnostic outside the corpus files: {where} {message}")
    for file in sorted(verdicts.keys() & files):
        edition, rustc = verdicts[file]
        tool = diagnostics.get(file)
        if rustc != tool:
            differences.append(
                f"{file} (edition {edition}): rustc {described(rustc)}; the tool {described(tool)}")

    for difference in differences:
        print(difference)
    rejected = sum(1 for _, rustc in verdicts.values() if rustc)
    print(f"{len(verdicts)} files, {rejected} rejected by rustc: {len(differences)} difference(s)")
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
