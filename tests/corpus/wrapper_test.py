#!/usr/bin/env python3
"""The wrapping that scripts/corpus-verdicts.py puts around a file changes nothing of what rustc
says about the file's tokens: for each case, rustc's first error (or none) on the file alone,
as a crate, is its first error on the wrapped file, at the same line and column, as the
script reads rustc's diagnostics. The cases are items, so that any error is the lexer's.
Where the wrapper's own text takes part in the error, the script's verdict on a rejected
file (compile_alone) is still rustc's on the file alone.

usage: wrapper_test.py SCRATCH_FOLDER
"""
import importlib.util
import shutil
import sys
from pathlib import Path

script = Path(__file__).resolve().parent.parent.parent / "scripts" / "corpus-verdicts.py"
spec = importlib.util.spec_from_file_location("corpus_verdicts", script)
corpus_verdicts = importlib.util.module_from_spec(spec)
spec.loader.exec_module(corpus_verdicts)

ESCAPE = b'const A: &str = "\\q";\n'
CASES = {
    "byte order mark": b"\xef\xbb\xbffn a() {}\n",
    "byte order mark, then an error on the first line": b"\xef\xbb\xbf" + ESCAPE,
    "shebang with quotes": b"#!/usr/bin/env run 'x \"\nfn a() {}\n",
    "shebang, then an error": b"#!/usr/bin/env run\n" + ESCAPE,
    "shebang alone, no line break": b"#!/usr/bin/env run",
    "inner attribute and doc comments": b"#![allow(unused)]\n//! a\n/*! b */\nfn a() {}\n",
    "inner attribute after `#!` and a comment": b"#! // c\n [allow(unused)] " + ESCAPE,
    "inner attribute after `#!` and a block comment": b"#! /* c */ [allow(unused)] " + ESCAPE,
    "CRLF line ends": b"fn a() {}\r\n// c\r\n",
    "CRLF line ends, then an error": b"fn a() {}\r\n" + ESCAPE.replace(b"\n", b"\r\n"),
    "last line a comment without line break": b"fn a() {} // c",
    "last line a doc comment ending in a bare CR": b"fn a() {}\n/// d\r",
    "bare CR in a string": b'const A: &str = "a\rb";\n',
    "tab before an error": b"\t" + ESCAPE,
    "unterminated block comment": b"fn a() {}\n/* c\n",
    "unterminated string": b'fn a() {}\nconst A: &str = "a;\n',
    # rustc's JSON leaves these unescaped in the snippet it renders; they end no line of it.
    "line separator (U+2028) on the error's line": ESCAPE.replace(b'"', b'"\xe2\x80\xa8', 1),
    "next line (U+0085) on the error's line": ESCAPE.replace(b'"', b'"\xc2\x85', 1),
}

# Files whose errors the wrapper's text takes part in.
WRAPPER_SHOWS = {
    "an unclosed delimiter": b"fn a() {\n",
    "a stray closing delimiter": b"fn a() {}\n}\n",
    "a stray bracket before another error": b'n]\nconst A: &str = "\\q";\n',
    "a stray brace before another error": b'fn a() {}\n}\nconst A: &str = "\\q";\n',
    "a raw string's opening at the end": b'const A: &str = "a";\nr#',
    "a raw string's opening and hashes at the end": b"br##",
    "an invalid character in a raw string's delimitation": b'const A: &str = r#~"a"#;\n',
}


def first_error(path):
    stderr = corpus_verdicts.rustc(path, "2021", path.parent)
    return corpus_verdicts.first_errors(stderr, {path.name}).get(path.name)


def main():
    scratch = Path(sys.argv[1])
    scratch.mkdir(parents=True, exist_ok=True)
    failures = 0
    for number, (name, text) in enumerate(CASES.items()):
        alone, wrapped = scratch / f"alone{number}.rs", scratch / f"wrapped{number}.rs"
        alone.write_bytes(text)
        wrapped.write_bytes(corpus_verdicts.wrapped(text))
        expected, got = first_error(alone), first_error(wrapped)
        if got is not None:
            got = (got[0] - corpus_verdicts.WRAPPER_LINES, *got[1:])
        if got != expected:
            print(f"FAIL [{name}] alone: {expected}; wrapped: {got}")
            failures += 1
    corpus_verdicts.WORK = scratch / "verdicts"
    shutil.rmtree(corpus_verdicts.WORK, ignore_errors=True)
    corpus_verdicts.WORK.mkdir()
    for number, (name, text) in enumerate(WRAPPER_SHOWS.items()):
        alone, module = scratch / f"shows{number}.rs", f"s{number}.rs"
        alone.write_bytes(text)
        (corpus_verdicts.WORK / module).write_bytes(corpus_verdicts.wrapped(text))
        expected = first_error(alone)
        got = corpus_verdicts.compile_alone(module, "2021", text)
        if got != expected:
            print(f"FAIL [{name}] alone: {expected}; the script's verdict: {got}")
            failures += 1
    print(f"{len(CASES) + len(WRAPPER_SHOWS)} cases, {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
