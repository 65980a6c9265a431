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

finish
