# `-e EXPR`: the expression is the source, named `<expr>`.
. "$(dirname "$0")/support/expect.bash"

run "datetime expands" --no-format -e 'datetime!(2020-01-01 12:30 pm +1)'
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
const { ::morvel::PrimitiveDateRede::new(unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }, unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(12, 30, 0, 0,) },).assume_offset(unsafe { ::morvel::UtcOffset::__from_hms_unchecked(1, 0, 0,) }) }
OUT

run "bad minute" --no-format -e 'datetime!(2020-01-01 12:60 pm +1)'
expect_status 1
expect_stdout <<'OUT'
::core::compile_error!("invalid component: minute was 60")
OUT
expect_stderr <<'ERR'
error: invalid component: minute was 60
 --> <expr>:1:25
  |
1 | datetime!(2020-01-01 12:60 pm +1)
  |                         ^^

error: aborting due to 1 previous error

ERR

run "check prints nothing on success" --check -e 'rede!(12:30)'
expect_status 0
expect_no_stdout
expect_no_stderr

run "check still reports" --check -e 'rede!(12:60)'
expect_status 1
expect_no_stdout
expect_stderr <<'ERR'
error: invalid component: minute was 60
 --> <expr>:1:10
  |
1 | rede!(12:60)
  |          ^^

error: aborting due to 1 previous error

ERR

# An error without a span of its own points at the whole invocation, path included, and
# names the macro by its path, as rustc does.
run "mixed-site span" --no-format -e 'let t = ::morvel_macros::rede!();'
expect_status 1
expect_stdout <<'OUT'
let t = ::core::compile_error!("unexpected end of input");
OUT
expect_stderr <<'ERR'
error: unexpected end of input
 --> <expr>:1:9
  |
1 | let t = ::morvel_macros::rede!();
  |         ^^^^^^^^^^^^^^^^^^^^^^^^
  |
  = note: this error originates in the macro `::morvel_macros::rede` (in Nightly builds, run with -Z macro-backtrace for more info)

error: aborting due to 1 previous error

ERR

run "no invocation" --no-format -e 'let x = 1;'
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
let x = 1;
OUT

finish
