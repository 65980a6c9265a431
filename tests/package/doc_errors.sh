#!/usr/bin/env bash
# The failing examples of the crate's docs, checked against the macros: every row of the error
# tables in bridge/lib.rs gives its message at the text it names, every row of the
# format-description error table in bridge/doc/crate.md gives its message at the whole string
# literal, and every `compile_fail` example fails with the message its comment names. The
# doctests only see that those examples fail to compile; this sees why.
# Usage: doc_errors.sh PATH_TO_MORVEL_EXPAND
set -euo pipefail

tool=${1:?usage: doc_errors.sh PATH_TO_MORVEL_EXPAND}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

python3 - "$tool" "$repo/bridge/lib.rs" "$repo/bridge/doc/crate.md" <<'PY'
import json
import re
import subprocess
import sys

tool, lib_path, crate_path = sys.argv[1:]
lib = open(lib_path, encoding="utf-8").read()
crate = open(crate_path, encoding="utf-8").read()
failures = []


def first_error(expression):
    """The message and the text under the primary span of the first error the tool reports."""
    run = subprocess.run([tool, "--check", "--message-format=json", "-e", expression],
                         capture_output=True, text=True)
    for line in run.stderr.splitlines():
        diagnostic = json.loads(line)
        if diagnostic["level"] == "error" and diagnostic["spans"]:
            span = next(s for s in diagnostic["spans"] if s["is_primary"])
            covered = expression.encode()[span["byte_start"]:span["byte_end"]].decode()
            return diagnostic["message"], covered
    return None, None


def check(where, expression, message, covered=None):
    got_message, got_covered = first_error(expression)
    if got_message != message or (covered is not None and got_covered != covered):
        failures.append(f"{where}: {expression}\n  documented: {message!r} at {covered!r}\n"
                        f"  reported:   {got_message!r} at {got_covered!r}")


# | `date!(2021-02-29)` | "invalid component: day was 29" | `29` |, or "the invocation".
macro_rows = re.findall(r'^/// \| `(\w+!\(.*\))` \| "(.*)" \| (.*) \|$', lib, re.M)
for expression, message, at in macro_rows:
    covered = expression if at == "the invocation" else at.strip("`")
    check("bridge/lib.rs", expression, message.replace('\\"', '"'), covered)

# | "invalid component" | `[yeer]` |, an example followed by "in version 2" only in that one.
section = crate[crate.index("## Errors in a description"):]
description_rows = re.findall(r'^\| "(.*)" \| (.*) \|$', section, re.M)
examples = 0
for message, cell in description_rows:
    for description, only_v2 in re.findall(r"`([^`]*)`( in version 2)?", cell):
        for version in (2,) if only_v2 else (1, 2):
            literal = f'r#"{description}"#'
            check("bridge/doc/crate.md", f"format_description!(version = {version}, {literal})",
                  message, literal)
            examples += 1

# ```compile_fail / // error: MESSAGE / let name = morvel_macros::MACRO!(...);
compile_fail = re.findall(r"// error: (.*)\n(?:/// )?let \w+ = morvel_macros::(\w+!\(.*\));",
                          lib + crate)
for message, expression in compile_fail:
    check("compile_fail example", expression, message)

for kind, count in [("macro error rows", len(macro_rows)),
                    ("description error examples", examples),
                    ("compile_fail examples", len(compile_fail))]:
    if count == 0:
        failures.append(f"no {kind} found: the docs' layout and this check parted ways")
print(f"docs: {len(macro_rows)} macro error rows, {examples} description error examples, "
      f"{len(compile_fail)} compile_fail examples")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
PY
