# Files that rustc 1.95 accepts, or rejects for one wrong literal only, checked as rustc
# checks them (each expectation is rustc's own output on the same file, with the macros
# built): invocations inside `macro_rules!` transcribers and `stringify!` are not expanded;
# a shebang line, a byte order mark and CRLF line ends are read as rustc reads them; deep
# nesting, identifiers of Unicode 15 and control characters do not stop the check.
. "$(dirname "$0")/support/expect.bash"

transcribers=$(source_file transcribers.rs <<'RS'
use morvel::{Date, Rede};
use morvel_macros::{date, rede};

macro_rules! new_year {
    ($y:tt) => {
        date!($y-01-01)
    };
}
macro_rules! at {
    ($($t:tt)*) => {
        rede!($($t)*)
    };
}

pub const D: Date = new_year!(2020);
pub const T: Rede = at!(12:30);
pub const S: &str = stringify!(date!(2021-02-29), rede!(25:00));
RS
)
run "transcribers and stringify! are not checked" --check "$transcribers"
expect_status 0
expect_no_stdout
expect_no_stderr
run "nor expanded" --no-format "$transcribers"
expect_status 0
expect_no_stderr
expect_stdout <"$transcribers"

# Outside any macro definition or other macro's input, `$` is a token of the input, which
# rustc hands to the macro as it is.
dollar=$(source_file dollar.rs <<'RS'
use morvel::Date;
use morvel_macros::date;

pub fn f() -> Date {
    date!($(2021-02-29))
}
RS
)
run "a \$ outside any macro definition" --check "$dollar"
expect_status 1
expect_no_stdout
expect_stderr <<ERR
error: unexpected token: \$
 --> $dollar:5:11
  |
5 |     date!(\$(2021-02-29))
  |           ^

error: aborting due to 1 previous error

ERR

run "the project's own run-pass crate" --check "$(dirname "$0")/../e2e/run_pass"
expect_status 0
expect_no_stdout
expect_no_stderr

# Each of these files has one bad date, which is all that rustc reports.
printf '#!/usr/bin/env run-cargo-script\nuse morvel::Date;\nuse morvel_macros::date;\npub const D: Date = date!(2021-02-29);\n' |
  source_file shebang.rs >/dev/null
printf 'use morvel::Date;\nuse morvel_macros::date;\npub const \xf0\x9e\x93\x90: u8 = 1; pub const D: Date = date!(2021-02-29);\n' |
  source_file unicode15.rs >/dev/null
printf '\xef\xbb\xbfpub const D: morvel::Date = morvel_macros::date!(2021-02-29);\n' |
  source_file bom.rs >/dev/null
python3 -c "
n = 8000
print('macro_rules! deep { (\$(\$t:tt)*) => { 0 } }')
print('pub const DEEP: i32 = deep!(' + '(' * n + ')' * n + ');')
print('pub const D: morvel::Date = morvel_macros::date!(2021-02-29);')" | source_file deep.rs >/dev/null
run "shebang, Unicode 15, byte order mark, 8000 groups deep" --check \
  "$work/shebang.rs" "$work/unicode15.rs" "$work/bom.rs" "$work/deep.rs"
expect_status 1
expect_no_stdout
expect_stderr <<ERR
error: invalid component: day was 29
 --> $work/shebang.rs:4:35
  |
4 | pub const D: Date = date!(2021-02-29);
  |                                   ^^

error: invalid component: day was 29
 --> $work/unicode15.rs:3:56
  |
3 | pub const 𞓐: u8 = 1; pub const D: Date = date!(2021-02-29);
  |                                                        ^^

error: invalid component: day was 29
 --> $work/bom.rs:1:58
  |
1 | pub const D: morvel::Date = morvel_macros::date!(2021-02-29);
  |                                                          ^^

error: invalid component: day was 29
 --> $work/deep.rs:3:58
  |
3 | pub const D: morvel::Date = morvel_macros::date!(2021-02-29);
  |                                                          ^^

error: aborting due to 4 previous errors

ERR

# Past rustc's depth (it overflows its stack at about 11,000 groups), a clear error rather
# than a crash, wherever the file is lexed whole (an unusual form such as `:::` makes it so).
python3 -c "print('x:::y ' + '(' * 100000 + ')' * 100000)" | source_file deeper.rs >/dev/null
run "100,000 groups deep" --check "$work/deeper.rs"
expect_status 1
expect_no_stdout
head -c 200 "$work/stderr" | head -1 >"$work/stderr.head"
mv "$work/stderr.head" "$work/stderr"
echo "error: too many nested delimiters: at most 16384 may be open at once" | expect_stderr

# CRLF line ends: raw strings hold LF, and places are still those of the file.
printf 'use morvel_macros::format_description;\r\npub const F: &[morvel::format_description::BorrowedFormatItem<'"'"'static>] = format_description!(r"[hour]\r\n");\r\n' |
  source_file crlf_ok.rs >/dev/null
run "a raw string's CRLF is a line feed" --no-format "$work/crlf_ok.rs"
expect_status 0
expect_no_stderr
printf 'use morvel_macros::format_description;\r\npub const F: &[morvel::format_description::BorrowedFormatItem<'"'"'static>] = const { use ::morvel::format_description::{*, modifier::*}; &[BorrowedFormatItem::Component { 0: Component::Hour(Hour::default()) }, BorrowedFormatItem::Literal(b"\\n"),] as &[BorrowedFormatItem] };\r\n' |
  expect_stdout
printf 'format_description!(r"[hour]\r\n[mnute]");\r\n' | source_file crlf.rs >/dev/null
run "a CRLF raw string's error" --check "$work/crlf.rs"
expect_status 1
expect_stderr <<ERR
error: invalid component
 --> $work/crlf.rs:1:21
  |
1 |   format_description!(r"[hour]
  |  _____________________^
2 | | [mnute]");
  | |__-----_^
  |    |
  |    invalid component
  |
  = help: did you mean \`minute\`?

error: aborting due to 1 previous error

ERR

# A group quoted as rustc's to_string writes it, a lifetime underlined whole, control
# characters shown as their pictures and a tab as four columns.
printf "use morvel_macros::{date, rede};\npub const A: morvel::Date = date!((1-2));\npub const B: morvel::Rede = rede!('a);\npub const C: (&str, morvel::Date) = (\"\x1b\t\", /*\r*/ date!(2021-02-29));\n" |
  source_file misc.rs >/dev/null
run "group text, lifetimes, control characters" --check "$work/misc.rs"
expect_status 1
expect_stderr <<ERR
error: unexpected token: (1-2)
 --> $work/misc.rs:2:35
  |
2 | pub const A: morvel::Date = date!((1-2));
  |                                   ^^^^^

error: unexpected token: '
 --> $work/misc.rs:3:35
  |
3 | pub const B: morvel::Rede = rede!('a);
  |                                   ^^

error: invalid component: day was 29
 --> $work/misc.rs:4:64
  |
4 | pub const C: (&str, morvel::Date) = ("␛    ", /*␍*/ date!(2021-02-29));
  |                                                                   ^^

error: aborting due to 3 previous errors

ERR

# A long group is quoted with rustc's line breaks, its later lines under the first one's text.
printf 'pub const D: morvel::Date = morvel_macros::date!((aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg hhhhhhhhhh));\n' |
  source_file long.rs >/dev/null
run "a long group" --check "$work/long.rs"
expect_status 1
expect_stderr <<ERR
error: unexpected token: (aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg
       hhhhhhhhhh)
 --> $work/long.rs:1:50
  |
1 | ...orvel_macros::date!((aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg hhhhhhhhhh));
  |                        ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^

error: aborting due to 1 previous error

ERR

# A multi-line span over non-ASCII text and a blank line, in both formats.
printf 'use morvel_macros::rede;\npub const S: (&str, morvel::Rede) = ("\xc3\xa9\xe6\xbc\xa2", rede!(\n\n    ));\n' |
  source_file multiline.rs >/dev/null
run "multi-line span" --check "$work/multiline.rs"
expect_status 1
expect_stderr <<ERR
error: unexpected end of input
 --> $work/multiline.rs:2:44
  |
2 |   pub const S: (&str, morvel::Rede) = ("é漢", rede!(
  |  _____________________________________________^
3 | |
4 | |     ));
  | |_____^
  |
  = note: this error originates in the macro \`rede\` (in Nightly builds, run with -Z macro-backtrace for more info)

error: aborting due to 1 previous error

ERR
run "multi-line span, JSON" --check --message-format=json "$work/multiline.rs" "$work/bom.rs"
expect_status 1
python3 - "$work/stderr" <<'PY' >"$work/stdout"
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    for span in json.loads(line)["spans"]:
        print(span["byte_start"], span["byte_end"], span["column_start"], span["column_end"],
              [(t["text"], t["highlight_start"], t["highlight_end"]) for t in span["text"]])
PY
expect_stdout <<'OUT'
71 84 44 6 [('pub const S: (&str, morvel::Rede) = ("é漢", rede!(', 44, 50), ('', 1, 1), ('    ));', 1, 6)]
60 62 58 60 [('pub const D: morvel::Date = morvel_macros::date!(2021-02-29);', 58, 60)]
OUT

# --- The lexer's rules by edition -------------------------------------------------------
# Each fixture is a token-tree macro's input, compiled by rustc (`rustc --edition E`, which
# must be on PATH) and checked by the tool (`--edition E`) in each edition; both must give
# the verdict of the table: `ok`, or the first error's words and its line and column.
command -v rustc >/dev/null || { fail "rustc is not on PATH"; finish; }
first_error() { grep -m1 -A1 '^error' | sed -E 's/^ *--> [^:]*:/@/' | tr '\n' ' ' | sed 's/ *$//'; }
# verdicts SNIPPET VERDICT_2015 VERDICT_2018 VERDICT_2021 VERDICT_2024
verdicts() {
  local snippet=$1 edition verdict got
  shift
  printf 'macro_rules! m { ($($t:tt)*) => {} }\nm! { %s }\n' "$snippet" >"$work/edition.rs"
  for edition in 2015 2018 2021 2024; do
    verdict=$1
    shift
    case_name="rustc --edition $edition: $snippet"
    got=$(rustc --edition "$edition" --crate-type lib --emit=metadata -o "$work/edition.rmeta" \
      "$work/edition.rs" 2>&1 | first_error)
    [[ ${got:-ok} == "$verdict" ]] || fail "rustc says '${got:-ok}', the table '$verdict'"
    case_name="morvel-expand --edition $edition: $snippet"
    got=$("$tool" --check --edition "$edition" "$work/edition.rs" 2>&1 | first_error)
    [[ ${got:-ok} == "$verdict" ]] || fail "the tool says '${got:-ok}', the table '$verdict'"
  done
}
# Reserved prefixes, from 2021: an identifier or a lifetime directly before `"`, `'` or `#`.
verdicts '#name = #kind#value' ok ok 'error: prefix `kind` is unknown @2:15' 'error: prefix `kind` is unknown @2:15'
verdicts 'z"hey"' ok ok 'error: prefix `z` is unknown @2:6' 'error: prefix `z` is unknown @2:6'
verdicts 'foo#[attr]' ok ok 'error: prefix `foo` is unknown @2:6' 'error: prefix `foo` is unknown @2:6'
verdicts "z'a'" ok ok 'error: prefix `z` is unknown @2:6' 'error: prefix `z` is unknown @2:6'
verdicts 'rb"x"' ok ok 'error: prefix `rb` is unknown @2:6' 'error: prefix `rb` is unknown @2:6'
verdicts "'ab#" ok ok "error: prefix \`'ab\` is unknown @2:6" "error: prefix \`'ab\` is unknown @2:6"
verdicts "'r#1" ok ok "error: prefix \`'r\` is unknown @2:6" "error: prefix \`'r\` is unknown @2:6"
# A lifetime that starts with a number is no prefix; `#` after it is a token of its own.
verdicts "'1a#" 'error: lifetimes cannot start with a number @2:6' \
  'error: lifetimes cannot start with a number @2:6' \
  'error: lifetimes cannot start with a number @2:6' \
  'error: lifetimes cannot start with a number @2:6'
# C strings, from 2021: before, `c` and `cr` are identifiers.
verdicts 'c"\0"' ok ok 'error: null characters in C string literals are not supported @2:8' \
  'error: null characters in C string literals are not supported @2:8'
verdicts 'cr#"a"b"#' 'error[E0765]: unterminated double quote string @2:13' \
  'error[E0765]: unterminated double quote string @2:13' ok ok
# Raw lifetimes, from 2021: before, `'r#a` is `'r`, `#` and `a`.
verdicts "'r#a" ok ok ok ok
verdicts "'r#self" ok ok 'error: `self` cannot be a raw lifetime @2:6' 'error: `self` cannot be a raw lifetime @2:6'
verdicts "'r#_" ok ok 'error: `_` cannot be a raw lifetime @2:6' 'error: `_` cannot be a raw lifetime @2:6'
verdicts "'r#a'" 'error[E0762]: unterminated character literal @2:10' \
  'error[E0762]: unterminated character literal @2:10' \
  'error: character literal may only contain one codepoint @2:6' \
  'error: character literal may only contain one codepoint @2:6'
# Guarded strings and `##`, reserved from 2024; the string inside is not looked into.
verdicts '#"hi"#' ok ok ok 'error: invalid string literal @2:6'
verdicts '###"x"###suffix' ok ok ok 'error: invalid string literal @2:6'
verdicts '#"a\"b"#' ok ok ok 'error: invalid string literal @2:6'
verdicts '##' ok ok ok 'error: reserved multi-hash token is forbidden @2:6'
verdicts 'a ##b' ok ok ok 'error: reserved multi-hash token is forbidden @2:8'
verdicts '#"hi' 'error[E0765]: unterminated double quote string @2:7' \
  'error[E0765]: unterminated double quote string @2:7' \
  'error[E0765]: unterminated double quote string @2:7' \
  'error[E0765]: unterminated double quote string @2:7'
# The same in every edition; a lifetime names no macro.
verdicts '# [a] #!x r#a b"x" br#"y"# r"z" gen async' ok ok ok ok
verdicts "'date!(2021-02-29)" ok ok ok ok

# file_verdicts TEXT VERDICT: a whole file, TEXT as printf writes it (no line break added),
# which rustc and the tool must both give VERDICT, in edition 2021.
file_verdicts() {
  local got
  printf "$1" >"$work/whole.rs"
  case_name="rustc: $1"
  got=$(rustc --edition 2021 --crate-type lib --emit=metadata -o "$work/whole.rmeta" \
    "$work/whole.rs" 2>&1 | first_error)
  [[ ${got:-ok} == "$2" ]] || fail "rustc says '${got:-ok}', the table '$2'"
  case_name="morvel-expand: $1"
  got=$("$tool" --check --edition 2021 "$work/whole.rs" 2>&1 | first_error)
  [[ ${got:-ok} == "$2" ]] || fail "the tool says '${got:-ok}', the table '$2'"
}
# A doc comment's carriage return is bare unless a line feed follows it: at the file's end too.
file_verdicts '//! a\r' 'error: bare CR not allowed in doc-comment @1:6'
file_verdicts 'fn a() {}\n/// d\r' 'error: bare CR not allowed in doc-comment @2:6'
file_verdicts '//! a\r\r\n' 'error: bare CR not allowed in doc-comment @1:6'
file_verdicts '//! a\r\n' ok
file_verdicts '// a\r' ok
# The end of a file with CRLF line ends: rustc reads each as a line feed, whose CR takes no column.
file_verdicts 'fn a() {\r\n' 'error: this file contains an unclosed delimiter @1:10'
file_verdicts 'fn a() {\r\n  x\r\n' 'error: this file contains an unclosed delimiter @2:5'


# rustc's lexer words. Each file below fails to lex, or has identifiers that rustc rejects,
# and each expectation is rustc 1.95's own output on the file (`rustc --edition 2021
# --crate-type lib --emit=metadata`), its name standing for the path.

# source_lines NAME LINE...: writes the lines to $work/NAME.rs.
source_lines() {
  local name=$1
  shift
  printf '%s\n' "$@" | source_file "$name.rs" >/dev/null
}

# in_macro NAME TOKENS: writes $work/NAME.rs with TOKENS in a call of a token-tree macro.
in_macro() {
  source_lines "$1" 'macro_rules! m { ($($t:tt)*) => {} }' "m! { $2 }"
}

# verdict NAME: checks $work/NAME.rs, which must give standard input as its errors, with FILE
# for the file's path.
verdict() {
  run "$1" --check "$work/$1.rs"
  expect_status 1
  expect_no_stdout
  sed "s|FILE|$work/$1.rs|g" | expect_stderr
}

# A quoted literal's suffix cannot be `_` alone.
in_macro underscore_suffix '"Foo"_'
verdict underscore_suffix <<'ERR'
error: underscore literal suffix is not allowed
 --> FILE:2:11
  |
2 | m! { "Foo"_ }
  |           ^

error: aborting due to 1 previous error

ERR
in_macro underscore_suffix_raw '1_ "a"_b br#"x"#_'
verdict underscore_suffix_raw <<'ERR'
error: underscore literal suffix is not allowed
 --> FILE:2:22
  |
2 | m! { 1_ "a"_b br#"x"#_ }
  |                      ^

error: aborting due to 1 previous error

ERR

# Escapes: marked at the character rustc names, with its label and help lines.
in_macro byte_escape 'b'\''\f'\'''
verdict byte_escape <<'ERR'
error: unknown byte escape: `f`
 --> FILE:2:9
  |
2 | m! { b'\f' }
  |         ^ unknown byte escape
  |
  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>

error: aborting due to 1 previous error

ERR
in_macro byte_string_escape 'b"a\f"'
verdict byte_string_escape <<'ERR'
error: unknown byte escape: `f`
 --> FILE:2:10
  |
2 | m! { b"a\f" }
  |          ^ unknown byte escape
  |
  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>

error: aborting due to 1 previous error

ERR
in_macro brace_escape '"\{"'
verdict brace_escape <<'ERR'
error: unknown character escape: `{`
 --> FILE:2:8
  |
2 | m! { "\{" }
  |        ^ unknown character escape
  |
  = help: if used in a formatting string, curly braces are escaped with `{{` and `}}`

error: aborting due to 1 previous error

ERR
in_macro out_of_range_hex '"\xaB"'
verdict out_of_range_hex <<'ERR'
error: out of range hex escape
 --> FILE:2:7
  |
2 | m! { "\xaB" }
  |       ^^^^ must be a character in the range [\x00-\x7f]
  |
  = help: if you want to write a byte literal, use `b'\xaB'`
  = help: if you want to write a Unicode character, use `'\u{AB}'`

error: aborting due to 1 previous error

ERR
in_macro out_of_range_hex_in_text '"a\x80"'
verdict out_of_range_hex_in_text <<'ERR'
error: out of range hex escape
 --> FILE:2:8
  |
2 | m! { "a\x80" }
  |        ^^^^ must be a character in the range [\x00-\x7f]

error: aborting due to 1 previous error

ERR
in_macro surrogate_escape ''\''\u{D800}'\'''
verdict surrogate_escape <<'ERR'
error: invalid unicode character escape
 --> FILE:2:7
  |
2 | m! { '\u{D800}' }
  |       ^^^^^^^^ invalid escape
  |
  = help: unicode escape must not be a surrogate

error: aborting due to 1 previous error

ERR
in_macro unicode_escape_in_byte 'b'\''\u{41}'\'''
verdict unicode_escape_in_byte <<'ERR'
error: unicode escape in byte string
 --> FILE:2:8
  |
2 | m! { b'\u{41}' }
  |        ^^^^^^ unicode escape in byte string
  |
  = help: unicode escape sequences cannot be used as a byte or in a byte string

error: aborting due to 1 previous error

ERR
in_macro no_brace_unicode_escape '"a\u"'
verdict no_brace_unicode_escape <<'ERR'
error: incorrect unicode escape sequence
 --> FILE:2:8
  |
2 | m! { "a\u" }
  |        ^^ incorrect unicode escape sequence
  |
  = help: format of unicode escape sequences is `\u{...}`

error: aborting due to 1 previous error

ERR
in_macro overlong_unicode_escape '"\u{1234567}"'
verdict overlong_unicode_escape <<'ERR'
error: overlong unicode escape
 --> FILE:2:7
  |
2 | m! { "\u{1234567}" }
  |       ^^^^^^^^^^^ must have at most 6 hex digits

error: aborting due to 1 previous error

ERR
in_macro multibyte_byte 'b'\''中'\'''
verdict multibyte_byte <<'ERR'
error: non-ASCII character in byte literal
 --> FILE:2:8
  |
2 | m! { b'中' }
  |        ^^
  |        |
  |        must be ASCII
  |        this multibyte character does not fit into a single byte

error: aborting due to 1 previous error

ERR
in_macro non_ascii_raw_byte_string 'br"é"'
verdict non_ascii_raw_byte_string <<'ERR'
error: non-ASCII character in raw byte string literal
 --> FILE:2:9
  |
2 | m! { br"é" }
  |         ^ must be ASCII

error: aborting due to 1 previous error

ERR
in_macro empty_char ''\'''\'''
verdict empty_char <<'ERR'
error: empty character literal
 --> FILE:2:7
  |
2 | m! { '' }
  |       ^ empty character literal

error: aborting due to 1 previous error

ERR

# Suggestions: beside the underline when short, else under the snippet, with + under what is
# added or as - and + lines when text goes.
in_macro raw_string_insertion '"\q"'
verdict raw_string_insertion <<'ERR'
error: unknown character escape: `q`
 --> FILE:2:8
  |
2 | m! { "\q" }
  |        ^ unknown character escape
  |
  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>
help: if you meant to write a literal backslash (perhaps escaping in a regular expression), consider a raw string literal
  |
2 | m! { r"\q" }
  |      +

error: aborting due to 1 previous error

ERR
in_macro raw_string_replacement ''\''\q'\'''
verdict raw_string_replacement <<'ERR'
error: unknown character escape: `q`
 --> FILE:2:8
  |
2 | m! { '\q' }
  |        ^ unknown character escape
  |
  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>
help: if you meant to write a literal backslash (perhaps escaping in a regular expression), consider a raw string literal
  |
2 - m! { '\q' }
2 + m! { r"\q" }
  |

error: aborting due to 1 previous error

ERR
in_macro unicode_braces '"\u1234"'
verdict unicode_braces <<'ERR'
error: incorrect unicode escape sequence
 --> FILE:2:7
  |
2 | m! { "\u1234" }
  |       ^^^
  |
help: format of unicode escape sequences uses braces
  |
2 - m! { "\u1234" }
2 + m! { "\u{1234}" }
  |

error: aborting due to 1 previous error

ERR
in_macro unicode_terminate '"\u{12"'
verdict unicode_terminate <<'ERR'
error: unterminated unicode escape
 --> FILE:2:7
  |
2 | m! { "\u{12" }
  |       ^^^^^ missing a closing `}`
  |
help: terminate the unicode escape
  |
2 | m! { "\u{12}" }
  |            +

error: aborting due to 1 previous error

ERR
in_macro byte_code_point 'b'\''é'\'''
verdict byte_code_point <<'ERR'
error: non-ASCII character in byte literal
 --> FILE:2:8
  |
2 | m! { b'é' }
  |        ^ must be ASCII
  |
help: if you meant to use the unicode code point for 'é', use a \xHH escape
  |
2 - m! { b'é' }
2 + m! { b'\xE9' }
  |

error: aborting due to 1 previous error

ERR
in_macro byte_string_utf8 'b"中"'
verdict byte_string_utf8 <<'ERR'
error: non-ASCII character in byte string literal
 --> FILE:2:8
  |
2 | m! { b"中" }
  |        ^^ must be ASCII
  |
help: if you meant to use the UTF-8 encoding of '中', use \xHH escapes
  |
2 - m! { b"中" }
2 + m! { b"\xE4\xB8\xAD" }
  |

error: aborting due to 1 previous error

ERR
in_macro double_quotes ''\''ab'\'''
verdict double_quotes <<'ERR'
error: character literal may only contain one codepoint
 --> FILE:2:6
  |
2 | m! { 'ab' }
  |      ^^^^
  |
help: if you meant to write a string literal, use double quotes
  |
2 - m! { 'ab' }
2 + m! { "ab" }
  |

error: aborting due to 1 previous error

ERR
in_macro double_quotes_escaped ''\''a"b'\'''
verdict double_quotes_escaped <<'ERR'
error[E0765]: unterminated double quote string
 --> FILE:2:8
  |
2 | m! { 'a"b' }
  |        ^^^^^

error: aborting due to 1 previous error

For more information about this error, try `rustc --explain E0765`.
ERR
in_macro escape_tab ''\''	'\'''
verdict escape_tab <<'ERR'
error: character constant must be escaped: `\t`
 --> FILE:2:7
  |
2 | m! { '    ' }
  |       ^^^^
  |
help: escape the character
  |
2 | m! { '\t' }
  |       ++

error: aborting due to 1 previous error

ERR
in_macro unknown_prefix 'foo"x"'
verdict unknown_prefix <<'ERR'
error: prefix `foo` is unknown
 --> FILE:2:6
  |
2 | m! { foo"x" }
  |      ^^^ unknown prefix
  |
  = note: prefixed identifiers and literals are reserved since Rust 2021
help: consider inserting whitespace here
  |
2 | m! { foo "x" }
  |         +

error: aborting due to 1 previous error

ERR
in_macro unknown_prefix_rb 'rb"x"'
verdict unknown_prefix_rb <<'ERR'
error: prefix `rb` is unknown
 --> FILE:2:6
  |
2 | m! { rb"x" }
  |      ^^ unknown prefix
  |
  = note: prefixed identifiers and literals are reserved since Rust 2021
help: use `br` for a raw byte string
  |
2 - m! { rb"x" }
2 + m! { br"x" }
  |

error: aborting due to 1 previous error

ERR
in_macro lifetime_quotes ''\''a '\'''
verdict lifetime_quotes <<'ERR'
error[E0762]: unterminated character literal
 --> FILE:2:9
  |
2 | m! { 'a ' }
  |         ^^^
  |
help: if you meant to write a string literal, use double quotes
  |
2 - m! { 'a ' }
2 + m! { "a " }
  |

error: aborting due to 1 previous error

For more information about this error, try `rustc --explain E0762`.
ERR
in_macro raw_string_terminator 'r##"a"#'
verdict raw_string_terminator <<'ERR'
error[E0748]: unterminated raw string
 --> FILE:2:6
  |
2 | m! { r##"a"# }
  |      ^     - help: consider terminating the string here: `##`
  |      |
  |      unterminated raw string
  |
  = note: this raw string should be terminated with `"##`

error: aborting due to 1 previous error

For more information about this error, try `rustc --explain E0748`.
ERR
source_lines ferris 'struct 🦀;'
verdict ferris <<'ERR'
error: Ferris cannot be used as an identifier
 --> FILE:1:8
  |
1 | struct 🦀;
  |        ^^ help: try using their name instead: `Ferris`

error: aborting due to 1 previous error

ERR
source_lines ferris_static 'static mut 🦀: u8 = 1;'
verdict ferris_static <<'ERR'
error: Ferris cannot be used as an identifier
 --> FILE:1:12
  |
1 | static mut 🦀: u8 = 1;
  |            ^^ help: try using their name instead: `FERRIS`

error: aborting due to 1 previous error

ERR

# An unclosed block comment points at the last nested comment closed, which may have been
# meant to close it.
source_lines unterminated_nested_comment 'fn f() {}' '/* a /* b */ c'
verdict unterminated_nested_comment <<'ERR'
error[E0758]: unterminated block comment
 --> FILE:2:1
  |
2 | /* a /* b */ c
  | --^^^--^^^--^^
  | |    |    |
  | |    |    ...and last nested comment terminates here.
  | |    ...as last nested comment starts here, maybe you want to close this instead?
  | unterminated block comment

error: aborting due to 1 previous error

For more information about this error, try `rustc --explain E0758`.
ERR

# Characters that look like ASCII punctuation: rustc names both and suggests the ASCII text,
# a character repeated is marked whole.
in_macro left_quotation_mark '“'
verdict left_quotation_mark <<'ERR'
error: unknown start of token: \u{201c}
 --> FILE:2:6
  |
2 | m! { “ }
  |      ^
  |
help: Unicode character '“' (Left Double Quotation Mark) looks like '"' (Quotation Mark), but it is not
  |
2 - m! { “ }
2 + m! { " }
  |

error: aborting due to 1 previous error

ERR
in_macro repeated_unknown 'a €€ b'
verdict repeated_unknown <<'ERR'
error: unknown start of token: \u{20ac}
 --> FILE:2:8
  |
2 | m! { a €€ b }
  |        ^^
  |
  = note: character appears once more

error: aborting due to 1 previous error

ERR
source_lines fullwidth_parenthesis 'fn f（) {}'
verdict fullwidth_parenthesis <<'ERR'
error: unknown start of token: \u{ff08}
 --> FILE:1:5
  |
1 | fn f（) {}
  |     ^^
  |
help: Unicode character '（' (Fullwidth Left Parenthesis) looks like '(' (Left Parenthesis), but it is not
  |
1 - fn f（) {}
1 + fn f() {}
  |

error: aborting due to 1 previous error

ERR
in_macro grave_accent '"a" ` b'
verdict grave_accent <<'ERR'
error: unknown start of token: `
 --> FILE:2:10
  |
2 | m! { "a" ` b }
  |          ^
  |
help: Unicode character '`' (Grave Accent) looks like ''' (Single Quote), but it is not
  |
2 - m! { "a" ` b }
2 + m! { "a" ' b }
  |

error: aborting due to 1 previous error

ERR

# Delimiters: where rustc reports them, with its labels and its guesses from indentation.
source_lines unclosed 'fn f() {' '    let x = 1;'
verdict unclosed <<'ERR'
error: this file contains an unclosed delimiter
 --> FILE:2:16
  |
1 | fn f() {
  |        - unclosed delimiter
2 |     let x = 1;
  |               ^

error: aborting due to 1 previous error

ERR
source_lines unclosed_indentation 'fn f() {' '    if true {' '        g();' '}'
verdict unclosed_indentation <<'ERR'
error: this file contains an unclosed delimiter
 --> FILE:4:3
  |
1 | fn f() {
  |        - unclosed delimiter
2 |     if true {
  |             - this delimiter might not be properly closed...
3 |         g();
4 | }
  | -^
  | |
  | ...as it matches this but it has different indentation

error: aborting due to 1 previous error

ERR
source_lines unclosed_empty_block 'fn f() {' '  if a {' '    if b {}' '}'
verdict unclosed_empty_block <<'ERR'
error: this file contains an unclosed delimiter
 --> FILE:4:3
  |
1 | fn f() {
  |        - unclosed delimiter
2 |   if a {
  |        - this delimiter might not be properly closed...
3 |     if b {}
  |          -- block is empty, you might have not meant to close it
4 | }
  | -^
  | |
  | ...as it matches this but it has different indentation

error: aborting due to 1 previous error

ERR
source_lines unclosed_many 'const A: () = (((((((('
verdict unclosed_many <<'ERR'
error: this file contains an unclosed delimiter
 --> FILE:1:24
  |
1 | const A: () = ((((((((
  |               ------  ^
  |               ||||||
  |               |||||another 3 unclosed delimiters begin from here
  |               ||||unclosed delimiter
  |               |||unclosed delimiter
  |               ||unclosed delimiter
  |               |unclosed delimiter
  |               unclosed delimiter

error: aborting due to 1 previous error

ERR
source_lines mismatched 'fn f() {' '    g(1];' '}'
verdict mismatched <<'ERR'
error: mismatched closing delimiter: `]`
 --> FILE:2:6
  |
2 |     g(1];
  |      ^ ^ mismatched closing delimiter
  |      |
  |      unclosed delimiter

error: aborting due to 1 previous error

ERR
source_lines mismatched_candidate 'fn f() {' '    g(1' '}'
verdict mismatched_candidate <<'ERR'
error: mismatched closing delimiter: `}`
 --> FILE:2:6
  |
1 | fn f() {
  |        - closing delimiter possibly meant for this
2 |     g(1
  |      ^ unclosed delimiter
3 | }
  | ^ mismatched closing delimiter

error: aborting due to 1 previous error

ERR
source_lines mismatched_candidate_same_line 'fn f() { g(1 }'
verdict mismatched_candidate_same_line <<'ERR'
error: mismatched closing delimiter: `}`
 --> FILE:1:11
  |
1 | fn f() { g(1 }
  |        -  ^  ^ mismatched closing delimiter
  |        |  |
  |        |  unclosed delimiter
  |        closing delimiter possibly meant for this

error: aborting due to 1 previous error

ERR
source_lines unexpected 'fn f() {' '}' '}'
verdict unexpected <<'ERR'
error: unexpected closing delimiter: `}`
 --> FILE:3:1
  |
1 | fn f() {
  |        - this opening brace...
2 | }
  | - ...matches this closing brace
3 | }
  | ^ unexpected closing delimiter

error: aborting due to 1 previous error

ERR
source_lines unexpected_missing_open 'fn f() {' '    a(b[c)];' '}'
verdict unexpected_missing_open <<'ERR'
error: unexpected closing delimiter: `}`
 --> FILE:3:1
  |
1 | fn f() {
  |        - the nearest open delimiter
2 |     a(b[c)];
  |        - -- missing open `[` for this delimiter
  |        | |
  |        | missing open `(` for this delimiter
  |        the nearest open delimiter
3 | }
  | ^ unexpected closing delimiter

error: aborting due to 1 previous error

ERR

# Identifiers with emoji: lexed, and reported after every other error, one error per name.
source_lines emoji_inside 'fn a👩() {}'
verdict emoji_inside <<'ERR'
error: identifiers cannot contain emoji: `a👩`
 --> FILE:1:4
  |
1 | fn a👩() {}
  |    ^^^

error: aborting due to 1 previous error

ERR
source_lines emoji_first 'fn 👩a() {}' 'fn g() { 👩a(); }'
verdict emoji_first <<'ERR'
error: identifiers cannot contain emoji: `👩a`
 --> FILE:1:4
  |
1 | fn 👩a() {}
  |    ^^^
2 | fn g() { 👩a(); }
  |          ^^^

error: aborting due to 1 previous error

ERR
in_macro emoji_two 'a👩 b👩‍👩 c©'
verdict emoji_two <<'ERR'
error: identifiers cannot contain emoji: `a👩`
 --> FILE:2:6
  |
2 | m! { a👩 b👩👩 c© }
  |      ^^^

error: identifiers cannot contain emoji: `b👩👩`
 --> FILE:2:9
  |
2 | m! { a👩 b👩👩 c© }
  |          ^^^^^

error: identifiers cannot contain emoji: `c©`
 --> FILE:2:14
  |
2 | m! { a👩 b👩👩 c© }
  |                ^^

error: aborting due to 3 previous errors

ERR
source_lines emoji_unclosed 'fn a👩() {'
verdict emoji_unclosed <<'ERR'
error: this file contains an unclosed delimiter
 --> FILE:1:11
  |
1 | fn a👩() {
  |          -^
  |          |
  |          unclosed delimiter

error: aborting due to 1 previous error

ERR

# A lifetime that starts with a number is reported last too.
in_macro numeric_lifetime ''\''08'
verdict numeric_lifetime <<'ERR'
error: lifetimes cannot start with a number
 --> FILE:2:6
  |
2 | m! { '08 }
  |      ^^^

error: aborting due to 1 previous error

ERR

# The same places, labels, help lines and suggestions in JSON: rustc's own first line on
# some of the files above.
json_verdict() {
  run "$1, JSON" --check --message-format=json "$work/$1.rs"
  head -1 "$work/stderr" >"$work/stdout"
  sed "s|FILE|$work/$1.rs|g" | expect_stdout
}
json_verdict unclosed_indentation <<'JSON'
{"$message_type":"diagnostic","message":"this file contains an unclosed delimiter","code":null,"level":"error","spans":[{"file_name":"FILE","byte_start":7,"byte_end":8,"line_start":1,"line_end":1,"column_start":8,"column_end":9,"is_primary":false,"text":[{"text":"fn f() {","highlight_start":8,"highlight_end":9}],"label":"unclosed delimiter","suggested_replacement":null,"suggestion_applicability":null,"expansion":null},{"file_name":"FILE","byte_start":21,"byte_end":21,"line_start":2,"line_end":2,"column_start":13,"column_end":13,"is_primary":false,"text":[{"text":"    if true {","highlight_start":13,"highlight_end":13}],"label":"this delimiter might not be properly closed...","suggested_replacement":null,"suggestion_applicability":null,"expansion":null},{"file_name":"FILE","byte_start":36,"byte_end":36,"line_start":4,"line_end":4,"column_start":1,"column_end":1,"is_primary":false,"text":[{"text":"}","highlight_start":1,"highlight_end":1}],"label":"...as it matches this but it has different indentation","suggested_replacement":null,"suggestion_applicability":null,"expansion":null},{"file_name":"FILE","byte_start":38,"byte_end":38,"line_start":4,"line_end":4,"column_start":3,"column_end":3,"is_primary":true,"text":[{"text":"}","highlight_start":3,"highlight_end":3}],"label":null,"suggested_replacement":null,"suggestion_applicability":null,"expansion":null}],"children":[],"rendered":"error: this file contains an unclosed delimiter\n --> FILE:4:3\n  |\n1 | fn f() {\n  |        - unclosed delimiter\n2 |     if true {\n  |             - this delimiter might not be properly closed...\n3 |         g();\n4 | }\n  | -^\n  | |\n  | ...as it matches this but it has different indentation\n\n"}
JSON
json_verdict byte_escape <<'JSON'
{"$message_type":"diagnostic","message":"unknown byte escape: `f`","code":null,"level":"error","spans":[{"file_name":"FILE","byte_start":45,"byte_end":46,"line_start":2,"line_end":2,"column_start":9,"column_end":10,"is_primary":true,"text":[{"text":"m! { b'\\f' }","highlight_start":9,"highlight_end":10}],"label":"unknown byte escape","suggested_replacement":null,"suggestion_applicability":null,"expansion":null}],"children":[{"message":"for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>","code":null,"level":"help","spans":[],"children":[],"rendered":null}],"rendered":"error: unknown byte escape: `f`\n --> FILE:2:9\n  |\n2 | m! { b'\\f' }\n  |         ^ unknown byte escape\n  |\n  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>\n\n"}
JSON
json_verdict raw_string_replacement <<'JSON'
{"$message_type":"diagnostic","message":"unknown character escape: `q`","code":null,"level":"error","spans":[{"file_name":"FILE","byte_start":44,"byte_end":45,"line_start":2,"line_end":2,"column_start":8,"column_end":9,"is_primary":true,"text":[{"text":"m! { '\\q' }","highlight_start":8,"highlight_end":9}],"label":"unknown character escape","suggested_replacement":null,"suggestion_applicability":null,"expansion":null}],"children":[{"message":"for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>","code":null,"level":"help","spans":[],"children":[],"rendered":null},{"message":"if you meant to write a literal backslash (perhaps escaping in a regular expression), consider a raw string literal","code":null,"level":"help","spans":[{"file_name":"FILE","byte_start":42,"byte_end":46,"line_start":2,"line_end":2,"column_start":6,"column_end":10,"is_primary":true,"text":[{"text":"m! { '\\q' }","highlight_start":6,"highlight_end":10}],"label":null,"suggested_replacement":"r\"\\q\"","suggestion_applicability":"MaybeIncorrect","expansion":null}],"children":[],"rendered":null}],"rendered":"error: unknown character escape: `q`\n --> FILE:2:8\n  |\n2 | m! { '\\q' }\n  |        ^ unknown character escape\n  |\n  = help: for more information, visit <https://doc.rust-lang.org/reference/tokens.html#literals>\nhelp: if you meant to write a literal backslash (perhaps escaping in a regular expression), consider a raw string literal\n  |\n2 - m! { '\\q' }\n2 + m! { r\"\\q\" }\n  |\n\n"}
JSON
json_verdict ferris <<'JSON'
{"$message_type":"diagnostic","message":"Ferris cannot be used as an identifier","code":null,"level":"error","spans":[{"file_name":"FILE","byte_start":7,"byte_end":11,"line_start":1,"line_end":1,"column_start":8,"column_end":9,"is_primary":true,"text":[{"text":"struct 🦀;","highlight_start":8,"highlight_end":9}],"label":null,"suggested_replacement":null,"suggestion_applicability":null,"expansion":null}],"children":[{"message":"try using their name instead","code":null,"level":"help","spans":[{"file_name":"FILE","byte_start":7,"byte_end":11,"line_start":1,"line_end":1,"column_start":8,"column_end":9,"is_primary":true,"text":[{"text":"struct 🦀;","highlight_start":8,"highlight_end":9}],"label":null,"suggested_replacement":"Ferris","suggestion_applicability":"MaybeIncorrect","expansion":null}],"children":[],"rendered":null}],"rendered":"error: Ferris cannot be used as an identifier\n --> FILE:1:8\n  |\n1 | struct 🦀;\n  |        ^^ help: try using their name instead: `Ferris`\n\n"}
JSON

finish
