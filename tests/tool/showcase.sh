# The example program: every macro expands but the one wrong literal.
. "$(dirname "$0")/support/expect.bash"

showcase="$(dirname "$0")/../../examples/showcase.rs"
run "showcase" --check "$showcase"
expect_status 1
expect_no_stdout
expect_stderr <<ERR
error: invalid component: day was 29
  --> $showcase:22:41
   |
22 |     let not_a_day: Date = date!(2021-02-29);
   |                                         ^^

error: aborting due to 1 previous error

ERR

finish
