# Source that does not lex: the error at its place, no output for that file, status 1.
. "$(dirname "$0")/support/expect.bash"

lex_error() {
  local name=$1 source=$2
  run "$name" -e "$source"
  expect_status 1
  expect_no_stdout
  expect_stderr
}

lex_error "unterminated string" 'let s = "abc; rede!(1:00)' <<'ERR'
error[E0765]: unterminated double quote string
 --> <expr>:1:9
  |
1 | let s = "abc; rede!(1:00)
  |         ^^^^^^^^^^^^^^^^^

error: aborting due to 1 previous error

For more information about this error, try `rustc --explain E0765`.
ERR

lex_error "unknown escape" 'f(date!(2020-01-01), b"\q")' <<'ERR'
error: unknown byte escape: `q`
 --> <expr>:1:25
  |
1 | f(date!(2020-01-01), b"\q")
  |                         ^ unknown byte escape
  |
  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>

error: aborting due to 1 previous error

ERR

lex_error "mismatched delimiter" 'f(rede!(1:00]' <<'ERR'
error: mismatched closing delimiter: `]`
 --> <expr>:1:8
  |
1 | f(rede!(1:00]
  |        ^    ^ mismatched closing delimiter
  |        |
  |        unclosed delimiter

error: aborting due to 1 previous error

ERR

lex_error "unclosed delimiter" 'f(rede!(1:00)' <<'ERR'
error: this file contains an unclosed delimiter
 --> <expr>:1:14
  |
1 | f(rede!(1:00)
  |  -           ^
  |  |
  |  unclosed delimiter

error: aborting due to 1 previous error

ERR

# In JSON the code comes with rustc's explanation of it, and the closing note that points to
# the explanation has none; nor does a lex error without a code.
run "codes in JSON" --check --message-format=json -e 'let s = "abc; rede!(1:00)'
expect_status 1
python3 -c '
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    code = json.loads(line)["code"]
    print(code and (code["code"], code["explanation"].splitlines()[0]))
' "$work/stderr" >"$work/stdout"
expect_stdout <<'OUT'
('E0765', 'A double quote string (`"`) was not terminated.')
None
None
OUT
run "no code in JSON" --check --message-format=json -e 'f(rede!(1:00]'
python3 -c '
import json, sys
print(json.loads(open(sys.argv[1], encoding="utf-8").readline())["code"])
' "$work/stderr" >"$work/stdout"
expect_stdout <<'OUT'
None
OUT

# A file that does not lex does not stop the others.
good=$(printf 'rede!(1:00)\n' | source_file good.rs)
bad=$(printf 'a\n/* b\n' | source_file bad.rs)
run "other files go on" --no-format "$bad" "$good"
expect_status 1
expect_stdout <<OUT
// $good
const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } }
OUT
expect_stderr <<ERR
error[E0758]: unterminated block comment
 --> $bad:2:1
  |
2 | /* b
  | ^^^^

error: aborting due to 1 previous error

For more information about this error, try \`rustc --explain E0758\`.
ERR

finish
