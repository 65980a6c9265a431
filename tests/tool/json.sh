# `--message-format=json`: one rustc-shaped JSON diagnostic per line on standard error, each
# field checked against what rustc writes for the same span; `rendered` is the human text.
. "$(dirname "$0")/support/expect.bash"

# A tab and multi-byte characters before the spans: columns count characters, from 1.
source=$(printf 'fn f() {\n\tlet a = ("\xc3\xa9", rede!(12:00 Pm));\n    let b = format_description!("\\u{5b}yeer]");\n    let c = rede!(\n    );\n}\n' | source_file source.rs)

run "human" --check "$source" "$work/missing.rs"
cp "$work/stderr" "$work/human"
run "json" --check --message-format=json "$source" "$work/missing.rs"
expect_status 2
expect_no_stdout

python3 - "$work/stderr" "$work/human" "$source" "$work/missing.rs" <<'PY' || fail "JSON differs"
import json, sys

lines, human, source, missing = sys.argv[1:]
diagnostics = [json.loads(line) for line in open(lines, encoding="utf-8")]
failures = []

def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: {got!r}, expected {expected!r}")

KEYS = ["$message_type", "message", "code", "level", "spans", "children", "rendered"]
SPAN_KEYS = ["file_name", "byte_start", "byte_end", "line_start", "line_end", "column_start",
             "column_end", "is_primary", "text", "label", "suggested_replacement",
             "suggestion_applicability", "expansion"]
CHILD_KEYS = ["message", "code", "level", "spans", "children", "rendered"]

def span(byte_start, byte_end, line_start, line_end, column_start, column_end, primary, text,
         label=None):
    return {"file_name": source, "byte_start": byte_start, "byte_end": byte_end,
            "line_start": line_start, "line_end": line_end, "column_start": column_start,
            "column_end": column_end, "is_primary": primary,
            "text": [{"text": t, "highlight_start": s, "highlight_end": e} for t, s, e in text],
            "label": label, "suggested_replacement": None, "suggestion_applicability": None,
            "expansion": None}

def help_child(message):
    return {"message": message, "code": None, "level": "help", "spans": [], "children": [],
            "rendered": None}

line2 = '\tlet a = ("é", rede!(12:00 Pm));'
line3 = '    let b = format_description!("\\u{5b}yeer]");'
expected = [
    ("unexpected token: Pm", [span(37, 39, 2, 2, 28, 30, True, [(line2, 28, 30)])],
     [help_child("did you mean `pm`?")]),
    ("invalid component",
     [span(75, 88, 3, 3, 33, 46, True, [(line3, 33, 46)]),
      span(82, 86, 3, 3, 40, 44, False, [(line3, 40, 44)], "invalid component")],
     [help_child("did you mean `year`?")]),
    ("unexpected end of input",
     [span(103, 115, 4, 5, 13, 6, True, [("    let c = rede!(", 13, 19), ("    );", 1, 6)])], []),
    (f"couldn't read `{missing}`: No such file or directory", [], []),
    ("aborting due to 4 previous errors", [], []),
]
check("number of diagnostics", len(diagnostics), len(expected))
for index, (diagnostic, (message, spans, children)) in enumerate(zip(diagnostics, expected)):
    where = f"diagnostic {index}"
    check(f"{where} keys", list(diagnostic), KEYS)
    check(f"{where} $message_type", diagnostic["$message_type"], "diagnostic")
    check(f"{where} message", diagnostic["message"], message)
    check(f"{where} code", diagnostic["code"], None)
    check(f"{where} level", diagnostic["level"], "error")
    for k, got in enumerate(diagnostic["spans"]):
        check(f"{where} span {k} keys", list(got), SPAN_KEYS)
    check(f"{where} spans", diagnostic["spans"], spans)
    for k, got in enumerate(diagnostic["children"]):
        check(f"{where} child {k} keys", list(got), CHILD_KEYS)
    check(f"{where} children", diagnostic["children"], children)

# The byte offsets are those of the file, and cover what they should; rustc's note on an
# error at a whole invocation is in `rendered` only, as rustc has it.
text = open(source, "rb").read()
check("first span's bytes", text[37:39], b"Pm")
check("in-literal span's bytes", text[82:86], b"yeer")
check("rendered", "".join(d["rendered"] for d in diagnostics), open(human, encoding="utf-8").read())
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
PY

finish
