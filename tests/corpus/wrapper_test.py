#!/usr/bin/env python3
"""The wrapping that scripts/corpus-verdicts.py puts around a file changes nothing of what rustc
says about the file's tokens: for each case, rustc's first error (or none) on the file alone,
as a crate, is its first error on the wrapped file, at the same line and column. The cases are
items, so that any error is the lexer's.

usage: wrapper_test.py SCRATCH_FOLDER
"""
import importlib.util
import json
import subprocess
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
}


def first_error(path):
    result = subprocess.run(
        ["rustc", "--crate-type", "lib", "--emit=metadata", "--edition", "2021",
         "--error-format=json", "--cap-lints", "allow", "--out-dir", str(path.parent), str(path)],
        capture_output=True, text=True)
    for line in result.stderr.splitlines():
        diagnostic = json.loads(line)
        if diagnostic["level"] == "error":
            span = next(s for s in diagnostic["spans"] if s["is_primary"])
            return span["line_start"], span["column_start"], diagnostic["message"]
    return None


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
    print(f"{len(CASES)} cases, {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
