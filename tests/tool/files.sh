# Files and standard input: every invocation, at any depth and with any delimiter, bare or
# path-qualified, is replaced by its expansion; the rest of the source stays as it was.
. "$(dirname "$0")/support/expect.bash"

program=$(source_file program.rs <<'RS'
// date!(2020-01-01) in a comment is not an invocation, nor is "rede!(1:00)" in a string.
fn main() {
    let dates = [date!(2020-01-31), morvel::date![2020-061], ::morvel_macros::date!{2020-W 01-1}];
    let nested = vec![(offset!(-5:30), Some(rede!(11:45:30.5 pm)))];
    let utc = utc_datetime!(2020-01-01 0:00);
}
RS
)
run "one file" --no-format "$program"
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
// date!(2020-01-01) in a comment is not an invocation, nor is "rede!(1:00)" in a string.
fn main() {
    let dates = [const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 31,) } }, const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 61,) } }, const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2019, 364,) } }];
    let nested = vec![(const { unsafe { ::morvel::UtcOffset::__from_hms_unchecked(-5, -30, 0,) } }, Some(const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(23, 45, 30, 500000000,) } }))];
    let utc = const { ::morvel::UtcDateRede::new(unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }, unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(0, 0, 0, 0,) },) };
}
OUT

# Every failure is reported, in order; the gutter widens for line 10, a tab shows as four
# columns, and columns count characters, not bytes.
failing=$(printf 'fn f() {\n\tlet a = rede!(24:00);\n    let b = ("é", date!(2021-02-29));\n}\n\n\n\n\n\n    let c = offset!(+26);\n' | source_file failing.rs)
run "every failure" --no-format "$failing"
expect_status 1
expect_stderr <<ERR
error: invalid component: hour was 24
 --> $failing:2:16
  |
2 |     let a = rede!(24:00);
  |                   ^^

error: invalid component: day was 29
 --> $failing:3:33
  |
3 |     let b = ("é", date!(2021-02-29));
  |                                 ^^

error: invalid component: hour was 26
  --> $failing:10:22
   |
10 |     let c = offset!(+26);
   |                      ^^

error: aborting due to 3 previous errors

ERR
printf 'fn f() {\n\tlet a = ::core::compile_error!("invalid component: hour was 24");\n    let b = ("é", ::core::compile_error!("invalid component: day was 29"));\n}\n\n\n\n\n\n    let c = ::core::compile_error!("invalid component: hour was 26");\n' |
  expect_stdout

short=$(printf 'rede!(1:00)' | source_file short.rs)
run_stdin "standard input" "$short" --no-format
expect_status 0
expect_no_stderr
printf 'const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } }' | expect_stdout

bad_input=$(printf 'x = rede!(1:2:3:4);\n' | source_file bad_input.rs)
run_stdin "standard input is <stdin>, also as -" "$bad_input" --no-format "$short" -
expect_status 1
expect_stderr <<'ERR'
error: unexpected token: :
 --> <stdin>:1:16
  |
1 | x = rede!(1:2:3:4);
  |                ^

error: aborting due to 1 previous error

ERR

finish
