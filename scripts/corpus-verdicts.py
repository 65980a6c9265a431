#!/usr/bin/env python3
"""Computes rustc's verdict on every Rust file of the real-code corpus and stores it.

The corpus is Debian's directory registry of crate sources as scripts/install-deps.sh leaves it
(the packages of tests/corpus/packages.txt and what they pull in), less the crates of
date-and-time libraries, which are never read. The crate folders kept go to
tests/corpus/crates.txt, the verdicts to tests/corpus/verdicts.txt, one line a file:

    PATH <tab> EDITION <tab> accept
    PATH <tab> EDITION <tab> reject <tab> LINE:COLUMN <tab> MESSAGE
    PATH <tab> EDITION <tab> skip <tab> WHY (only with --root, below)

PATH is relative to the registry; EDITION is the one of the package that owns the file (the
nearest Cargo.toml upwards with a [package] table, 2015 when it names none, as cargo has it);
a rejection gives rustc's first error and where it starts in the file (1-based, columns in
characters). tests/corpus/mutants.txt holds the same for a sample of the files with a short
text inserted (see INSERTIONS), after the original's path, edition, the byte offset and the
text.

rustc is asked only whether a file lexes into token trees, which is what a checker of macro
invocations must agree on: each file is wrapped in an invocation of a macro that discards
everything, and compiled at its edition. Many wrapped files make one crate, a module each,
and several crates compile at once. A crate with errors is compiled again without the files
that had them, until it compiles clean, so that no acceptance rests on a run that stopped
early; each rejected file is then compiled alone, and that run gives its verdict (for an
error about delimiters, the file compiled as it is: see compile_alone).

Run it after changing packages.txt (or when Debian's versions move), from the repository:
    scripts/corpus-verdicts.py [-j JOBS]

With --root, it does the same for another tree of sources, Rust's own for one, writing only
the verdicts file given (paths relative to the root), with no insertions. Files whose name or
folder is that of a date-and-time library are left out unread, and so is a file that rustc
rejects in a folder of tests (`test`, `tests` or `testsuite` on its path), as such folders
hold code broken on purpose: each has a `skip` line, so that every file is accounted for. A
file below no package gets 2021, as the tool reads it.
    scripts/corpus-verdicts.py --root /usr/src/rustc-1.63.0 --verdicts tests/corpus/rust-src-verdicts.txt
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time
import tomllib
from pathlib import Path

REGISTRY = Path("/usr/share/cargo/registry")
REPO = Path(__file__).resolve().parent.parent
CORPUS = REPO / "tests" / "corpus"
WORK = REPO / "build" / "corpus-verdicts"

# Crates of date-and-time libraries that the packages pull in: left out of the corpus and never
# opened, as the project is to be written without looking at any such code.
EXCLUDED_CRATES = {"chrono", "humantime", "iana-time-zone"}
# The same for the files of a tree given with --root: a file or folder whose name speaks of
# dates or times (`time.rs`, `chrono-scan.rs`, `datetime/`), matched on the path alone.
EXCLUDED_NAMES = re.compile(
    r"[^/]*(chrono|datetime|calendar|clock|timezone|tzdata|timestamp|instant|duration|humantime)"
    r"|(^|/|[-_.])(date|dates|time|times|tz|utc)([-_./]|$)", re.IGNORECASE)
# The folders of tests, where a file that rustc rejects is there to be rejected.
TEST_FOLDERS = {"test", "tests", "testsuite"}
# The edition the tool reads a file below no package by.
OUTSIDE_PACKAGES = "2021"

# The wrapper puts the file's text from its third line on, so a line of the file is two more in
# the wrapper and a column is the same.
WRAPPER_HEAD = b"macro_rules! skip { ($($t:tt)*) => {} }\nskip! {\n"
WRAPPER_LINES = 2

BOM = b"\xef\xbb\xbf"
FILES_PER_CRATE = 60

# Real files rarely fail to lex, so a sample of them gets one of these texts inserted at a
# character boundary chosen at random: each is wrong in some places and right in others (in
# a string, a comment, after an identifier, at some editions), and rustc's verdict on the
# result is stored with the others. Each is lexer-level and free of tabs and line breaks.
INSERTIONS = [
    '"\\q"', "'\\u{110000}'", '"Foo"_', 'z"hey"', "b'\u00e9'", "1e+", "/*", "\u20ac",
    'r#"x"', "'1a", 'c"x"', "'r#a", '#"x"#', '"\\x80"', 'b"\\u{41}"', "0x", "'ab'", "\\",
    "'\\f'", "a\U0001f469", "(", ")", "}", "]",
]
MUTANTS = 600


def package_names(field):
    """The package names of a Provides or Depends field, each alternative of its own."""
    return [re.sub(r"[ (:].*", "", n.strip()) for n in re.split(r"[,|]", field) if n.strip()]


def installed_closure(packages):
    """The installed packages that the given ones are, depend on or recommend (apt installs
    both), directly or not; a virtual package or an alternative stands for each installed
    package that is or provides it."""
    listing = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${db:Status-Abbrev}\t${Package}\t${Provides}\t${Depends}, ${Recommends}\n"],
        capture_output=True, text=True, check=True).stdout
    satisfying, depends = {}, {}
    for line in listing.splitlines():
        status, package, provides, needs = line.split("\t")
        if status.startswith("ii"):
            depends[package] = package_names(needs)
            for name in [package] + package_names(provides):
                satisfying.setdefault(name, []).append(package)
    closure, pending = set(), list(packages)
    while pending:
        for package in satisfying.get(pending.pop(), []):
            if package not in closure:
                closure.add(package)
                pending += depends[package]
    return closure


def corpus_crates():
    """The crate folders that the packages of packages.txt and what they depend on install,
    but the excluded ones, sorted: what else the registry holds on this machine stays out."""
    lines = (CORPUS / "packages.txt").read_text().splitlines()
    listed = [line for line in lines if line and not line.startswith("#")]
    missing = [p for p in listed if p not in installed_closure([p])]
    if missing:
        raise SystemExit(f"error: not installed (run scripts/install-deps.sh): {' '.join(missing)}")
    files = subprocess.run(["dpkg-query", "-L", *sorted(installed_closure(listed))],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    crates = []
    for file in sorted(set(files)):
        folder = Path(file)
        name = re.sub(r"-[0-9][^-]*(-[^-]*)?$", "", folder.name)
        if folder.parent == REGISTRY and folder.is_dir() and name not in EXCLUDED_CRATES:
            crates.append(folder.name)
    return crates


def rust_files(folder):
    """The *.rs files below a folder, skipping `target` and hidden folders, as the tool does
    when given a folder."""
    found = []
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if d != "target" and not d.startswith(".")]
        found += [Path(root) / f for f in files if f.endswith(".rs")]
    return sorted(found)


class Editions:
    """The edition of each file's package, read from the manifests upwards of it."""

    def __init__(self):
        self.manifests = {}

    def manifest(self, folder):
        if folder not in self.manifests:
            path = folder / "Cargo.toml"
            self.manifests[folder] = tomllib.loads(path.read_text()) if path.is_file() else None
        return self.manifests[folder]

    def of(self, file, crate_root, outside=None):
        """The edition of the package above the file, up to crate_root; `outside` when there
        is none, or an error when that is None."""
        folder = file.parent
        while True:
            manifest = self.manifest(folder)
            if manifest is not None and "package" in manifest:
                return self.package_edition(manifest, folder)
            if folder == crate_root:
                if outside is not None:
                    return outside
                raise SystemExit(f"error: no package manifest above {file}")
            folder = folder.parent

    @staticmethod
    def package_edition(manifest, folder):
        # An edition inherited from a workspace, or a target of its own edition, would need
        # more reading; the packaged manifests have neither, and this says so should one come.
        edition = manifest["package"].get("edition", "2015")
        if not isinstance(edition, str):
            raise SystemExit(f"error: {folder}/Cargo.toml inherits its edition")
        for kind in ("lib", "bin", "test", "bench", "example"):
            targets = manifest.get(kind, [])
            for target in targets if isinstance(targets, list) else [targets]:
                if target.get("edition", edition) != edition:
                    raise SystemExit(f"error: a target of {folder}/Cargo.toml has its own edition")
        return edition


def shebang_length(text):
    """The length of the shebang line rustc strips from the start of a file: `#!` and the rest
    of the line, unless what follows `#!` (past whitespace and comments) is the `[` of an inner
    attribute."""
    if not text.startswith(b"#!"):
        return 0
    rest = text[2:]
    while True:
        stripped = rest.lstrip()
        if stripped.startswith(b"//"):
            rest = stripped[stripped.find(b"\n") + 1:] if b"\n" in stripped else b""
        elif stripped.startswith(b"/*"):
            end = stripped.find(b"*/", 2)
            rest = stripped[end + 2:] if end >= 0 else b""
        else:
            break
    if stripped.startswith(b"["):
        return 0
    newline = text.find(b"\n")
    return len(text) if newline < 0 else newline


def wrapped(text):
    """The file's text as the input of one macro invocation that rustc lexes exactly as the file
    alone: the byte order mark and shebang that rustc strips from a file's start go (the
    shebang's line stays, empty), and the closing brace comes on a line of its own, so that a
    last `//` comment cannot swallow it; a file ending in a bare carriage return keeps it bare."""
    if text.startswith(BOM):
        text = text[len(BOM):]
    text = text[shebang_length(text):]
    tail = b" \n}\n" if text.endswith(b"\r") else b"\n}\n"
    return WRAPPER_HEAD + text + tail


def first_errors(stderr, modules):
    """Maps each module (by its file name in the wrapper folder) to rustc's first error in it:
    (line, column, message), positions in the wrapper. Errors outside the modules (in the crate
    root) come under None."""
    errors = {}
    # One diagnostic a line, split at line feeds alone: its rendered text may hold the other
    # characters that str.splitlines() breaks at (U+0085, U+2028), unescaped, from the source.
    for line in stderr.split("\n"):
        if not line.startswith("{"):
            continue
        diagnostic = json.loads(line)
        if diagnostic.get("$message_type") != "diagnostic" or diagnostic["level"] != "error":
            continue
        if diagnostic["message"].startswith("aborting due to"):
            continue
        primary = [s for s in diagnostic["spans"] if s["is_primary"]]
        name = Path(primary[0]["file_name"]).name if primary else None
        where = (primary[0]["line_start"], primary[0]["column_start"]) if primary else (0, 0)
        key = name if name in modules else None
        errors.setdefault(key, (*where, diagnostic["message"]))
    return errors


def rustc(root, edition, out_dir):
    result = subprocess.run(
        ["rustc", "--crate-type", "lib", "--emit=metadata", "--edition", edition,
         "--error-format=json", "--cap-lints", "allow", "--out-dir", str(out_dir), str(root)],
        capture_output=True, text=True)
    return result.stderr


def mutated(text, offset, insertion):
    return text[:offset] + insertion.encode() + text[offset:]


def compile_batch(batch_id, edition, modules):
    """Compiles the modules (wrapper file names) as one crate until it compiles clean; returns
    the set of modules that had errors."""
    folder = WORK / f"crate{batch_id}"
    folder.mkdir()
    rejected = set()
    remaining = list(modules)
    while remaining:
        root = folder / "lib.rs"
        root.write_text("".join(f'#[path = "../{m}"] mod {m[:-3]};\n' for m in remaining))
        errors = first_errors(rustc(root, edition, folder), set(remaining))
        if not errors:
            break
        if set(errors) == {None}:
            raise SystemExit(f"error: rustc failed on {root} outside its modules: {errors[None]}")
        failed = {m for m in errors if m is not None}
        rejected |= failed
        remaining = [m for m in remaining if m not in failed]
    return rejected


def wrapper_shows_in(message):
    """Whether an error on the wrapped file may be about the wrapper's own text: a delimiter
    error, or a raw string's delimitation."""
    return "delimiter" in message or "raw string delimitation" in message


def compile_alone(module, edition, text):
    """rustc's first error on one file (its text as given) compiled as a crate of its own, in
    the file's lines and columns. It is the wrapped file's, unless the wrapper's text takes part
    in it; the error then comes from the file compiled as it is, whose delimiter errors stop
    rustc before parsing. The wrapper's braces take part in a delimiter error, and in the error
    that the wrapped file reports first when the file has a closer that closes nothing: rustc
    stops there in the file as it is, but inside the braces it is a mismatch, which rustc
    reports after the other lex errors. The wrapper's line feed takes part in a raw string's
    delimitation error, as the invalid character, when the file ends in `r#`. (Otherwise the
    file as it is will not do: an emoji in an identifier is reported after the parser's
    errors.)"""
    folder = WORK / f"alone-{module[:-3]}"
    folder.mkdir()
    errors = first_errors(rustc(WORK / module, edition, folder), {module})
    if module not in errors:
        raise SystemExit(f"error: {module} failed among others and passes alone: {errors}")
    line, column, message = errors[module]
    (folder / module).write_bytes(text)
    alone = first_errors(rustc(folder / module, edition, folder), {module}).get(module)
    if not wrapper_shows_in(message):
        if alone is not None and alone[2].startswith("unexpected closing delimiter"):
            return alone
        # The file's lines are the wrapper's but its two first and two last ("" and "}").
        if not 1 <= line - WRAPPER_LINES <= (WORK / module).read_bytes().count(b"\n") - 3:
            raise SystemExit(f"error: rustc's first error on {module} is outside the file")
        return line - WRAPPER_LINES, column, message
    if alone is None or not wrapper_shows_in(alone[2]):
        raise SystemExit(f"error: {module} fails on delimiters wrapped and on `{alone}` alone")
    return alone


def verdict(verdicts, module):
    """The stored form of rustc's verdict on a module: `accept`, or `reject`, where, and the
    message."""
    if module not in verdicts:
        return "accept"
    line, column, message = verdicts[module]
    if "\t" in message or "\n" in message:
        raise SystemExit(f"error: a message of rustc on {module} spans lines or holds a tab")
    return f"reject\t{line}:{column}\t{message}"


def rustc_verdicts(edition_of, text, jobs):
    """rustc's first error on each wrapped module (by its wrapper file name) that it rejects;
    edition_of maps every module to its edition, text gives a module's text as it is."""
    batches = []
    for edition in sorted(set(edition_of.values())):
        modules = [m for m, e in edition_of.items() if e == edition]
        for start in range(0, len(modules), FILES_PER_CRATE):
            batches.append((edition, modules[start:start + FILES_PER_CRATE]))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        rejected = set().union(*pool.map(lambda b: compile_batch(b[0], *b[1]), enumerate(batches)))
        return dict(zip(sorted(rejected), pool.map(
            lambda m: compile_alone(m, edition_of[m], text(m)), sorted(rejected))))


def registry_corpus(jobs):
    """The verdicts of the registry's corpus, with its crate list and insertions."""
    crates = corpus_crates()
    editions = Editions()
    files = []  # (path relative to the registry, edition, wrapper module file name)
    for crate in crates:
        for path in rust_files(REGISTRY / crate):
            module = f"f{len(files):05}.rs"
            (WORK / module).write_bytes(wrapped(path.read_bytes()))
            edition = editions.of(path, REGISTRY / crate)
            files.append((str(path.relative_to(REGISTRY)), edition, module))

    mutants = []  # (path of the original, edition, byte offset, inserted text, module)
    chance = random.Random(2027)
    for index, (path, edition, _) in enumerate(sorted(chance.sample(files, MUTANTS))):
        text = (REGISTRY / path).read_bytes()
        boundaries = [i for i in range(len(text) + 1) if i == len(text) or text[i] & 0xC0 != 0x80]
        offset = chance.choice(boundaries)
        insertion = INSERTIONS[index % len(INSERTIONS)]
        module = f"m{index:05}.rs"
        (WORK / module).write_bytes(wrapped(mutated(text, offset, insertion)))
        mutants.append((path, edition, offset, insertion, module))

    edition_of = {m: e for _, e, m in files} | {m: e for _, e, _, _, m in mutants}
    path_of = {m: p for p, _, m in files}
    mutant_of = {m: (p, o, i) for p, _, o, i, m in mutants}

    def text(module):
        if module in path_of:
            return (REGISTRY / path_of[module]).read_bytes()
        path, offset, insertion = mutant_of[module]
        return mutated((REGISTRY / path).read_bytes(), offset, insertion)

    verdicts = rustc_verdicts(edition_of, text, jobs)
    compiler = subprocess.run(["rustc", "--version"], capture_output=True, text=True).stdout
    (CORPUS / "crates.txt").write_text(
        "# The crate folders of the real-code corpus, in Debian's directory registry: every crate\n"
        "# that the packages of packages.txt install, but date-and-time crates.\n"
        "# scripts/corpus-verdicts.py writes this list, and the verdicts with this compiler:\n"
        f"# {compiler.strip()}\n" + "".join(c + "\n" for c in crates))
    with open(CORPUS / "verdicts.txt", "w") as out:
        for path, edition, module in sorted(files):
            out.write(f"{path}\t{edition}\t{verdict(verdicts, module)}\n")
    with open(CORPUS / "mutants.txt", "w") as out:
        for path, edition, offset, insertion, module in mutants:
            out.write(f"{path}\t{edition}\t{offset}\t{insertion}\t{verdict(verdicts, module)}\n")
    return f"{len(files)} files of {len(crates)} crates, {len(mutants)} with an insertion; " \
        f"{len(verdicts)} rejected by rustc"


def tree_corpus(root, verdicts_path, jobs):
    """The verdicts of the files below another root (see --root)."""
    editions = Editions()
    files = []  # (path relative to the root, edition, wrapper module file name)
    lines = []  # (path, the line for it in the verdicts)
    for path in rust_files(root):
        relative = str(path.relative_to(root))
        edition = editions.of(path, root, OUTSIDE_PACKAGES)
        if EXCLUDED_NAMES.search(relative):
            lines.append((relative, f"{relative}\t{edition}\tskip\tdate-and-time name\n"))
            continue
        module = f"f{len(files):05}.rs"
        (WORK / module).write_bytes(wrapped(path.read_bytes()))
        files.append((relative, edition, module))

    path_of = {m: p for p, _, m in files}
    verdicts = rustc_verdicts({m: e for _, e, m in files},
                              lambda m: (root / path_of[m]).read_bytes(), jobs)
    broken = {m for m in verdicts if TEST_FOLDERS & set(Path(path_of[m]).parts[:-1])}
    for path, edition, module in files:
        stored = "skip\trejected in a folder of tests" if module in broken else verdict(verdicts, module)
        lines.append((path, f"{path}\t{edition}\t{stored}\n"))
    with open(verdicts_path, "w") as out:
        out.writelines(line for _, line in sorted(lines))
    return f"{len(files) - len(broken)} files below {root}, {len(lines) - len(files)} left out " \
        f"by name and {len(broken)} rejected in folders of tests; {len(verdicts) - len(broken)} rejected"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-j", "--jobs", type=int, default=6, help="rustc runs at once (6)")
    parser.add_argument("--root", type=Path, help="a tree of sources instead of the registry's")
    parser.add_argument("--verdicts", type=Path, help="where --root's verdicts go")
    arguments = parser.parse_args()
    if (arguments.root is None) != (arguments.verdicts is None):
        parser.error("--root and --verdicts go together")
    started = time.monotonic()
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    if arguments.root is None:
        summary = registry_corpus(arguments.jobs)
    else:
        summary = tree_corpus(arguments.root.resolve(), arguments.verdicts, arguments.jobs)
    shutil.rmtree(WORK)
    print(f"{summary}, in {time.monotonic() - started:.1f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
