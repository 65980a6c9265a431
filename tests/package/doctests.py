"""Checks a `cargo test -- --nocapture --test-threads=1` run of the package against its docs.

Every Rust example of the docs (bridge/lib.rs and bridge/doc/crate.md) must have been
compiled and run as a doctest, none ignored, and each starts with the hidden lines that give
it the stand-in runtime. A `compile_fail` example must fail with exactly one error, the
message its `// error:` comment names, at its invocation: with the runtime present, the
example would compile if the macro accepted its input, so it fails for that reason alone.

Usage: doctests.py TEST_OUTPUT PACKAGE_DIR
"""
import re
import sys

output_path, package = sys.argv[1:]
output = open(output_path, encoding="utf-8").read()
failures = []

# The lines that make the runtime's items the doctest crate's own, reached as `::morvel`.
PRELUDE = [
    "# extern crate self as morvel;",
    '# include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));',
    "# fn main() {",
]
# What rustdoc takes for a Rust example: a fence with no info, or only these words.
RUST_WORDS = {"rust", "compile_fail", "no_run", "should_panic", "ignore"}


def is_rust(fence):
    words = [word.strip() for word in fence.split(",")]
    return fence == "" or all(w in RUST_WORDS or w.startswith("edition") for w in words)



def examples(path, prefix):
    """The Rust examples of a file of docs: (first line number, fence info, lines)."""
    found, block = [], None
    for number, line in enumerate(open(path, encoding="utf-8").read().split("\n"), 1):
        if prefix:
            if not line.startswith(prefix.rstrip()):
                continue
            line = line[len(prefix):] if line.startswith(prefix) else ""
        if block is None and line.startswith("```"):
            block = (number, line[3:], [])
        elif block is not None and line.startswith("```"):
            if is_rust(block[1]):
                found.append(block)
            block = None
        elif block is not None:
            block[2].append(line)
    return found


documented = []  # (message, invocation line) of each compile_fail example
count = 0
for path, prefix in [("bridge/lib.rs", "/// "), ("bridge/doc/crate.md", "")]:
    for number, fence, lines in examples(f"{package}/{path}", prefix):
        count += 1
        if lines[: len(PRELUDE)] != PRELUDE or lines[-1:] != ["# }"]:
            failures.append(f"{path}:{number}: the example does not start with the runtime's "
                            f"hidden lines and end with `# }}`")
        if "compile_fail" in fence:
            comment = next((l for l in lines if l.startswith("// error: ")), None)
            if comment is None:
                failures.append(f"{path}:{number}: a compile_fail example without `// error:`")
                continue
            invocation = lines[lines.index(comment) + 1]
            documented.append((comment[len("// error: "):], invocation))

section = output.partition("Doc-tests morvel_macros")[2]
if not section:
    failures.append("no doctests were run")
result = re.search(r"^test result: (\w+)\. (\d+) passed; (\d+) failed; (\d+) ignored", section,
                   re.M)
if section and not result:
    failures.append("the doctests' result line is missing")
elif result:
    state, passed, failed, ignored = result.group(1), *map(int, result.groups()[1:])
    if (state, passed, failed, ignored) != ("ok", count, 0, 0):
        failures.append(f"doctests: {passed} passed, {failed} failed, {ignored} ignored; the docs "
                        f"have {count} examples, all to pass")

# With --nocapture, rustdoc prints a compile_fail doctest's compiler output after its name.
reported = []
for name, text in re.findall(r"^test (.*?) - compile fail \.\.\. (.*?)^(?:ok|FAILED)$", section,
                             re.M | re.S):
    errors = [m for m in re.findall(r"^error(?:\[E\d+\])?: (.*)$", text, re.M)
              if not m.startswith("aborting due to")]
    source = re.search(r"^\s*\d+ \| (.*)$", text, re.M)
    if len(errors) != 1 or source is None:
        failures.append(f"{name}: expected one error at the invocation, got:\n{text}")
        continue
    reported.append((errors[0], source.group(1)))
if sorted(reported) != sorted(documented):
    missing = [d for d in documented if d not in reported]
    unexpected = [r for r in reported if r not in documented]
    failures.append(f"compile_fail doctests: documented but not reported {missing}; reported but "
                    f"not documented {unexpected}")

print(f"doctests: {count} examples, {len(documented)} of them compile_fail")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
