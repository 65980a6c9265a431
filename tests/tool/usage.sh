# Bad command lines and unreadable files exit with status 2.
. "$(dirname "$0")/support/expect.bash"

usage_error() {
  run "$1" "${@:3}"
  expect_status 2
  expect_no_stdout
  printf 'error: %s\n\nusage: morvel-expand [--check] [-e EXPR | FILE...]\n' "$2" | expect_stderr
}

usage_error "unknown option" "unknown option \`--colour\`" --colour
usage_error "-e without an expression" "\`-e\` needs an expression" -e
usage_error "-e twice" "\`-e\` given more than once" -e 'rede!(1:00)' -e 'rede!(2:00)'
usage_error "-e and a file" "\`-e\` and files cannot be given together" -e 'rede!(1:00)' a.rs

run "help" --help
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
usage: morvel-expand [--check] [-e EXPR | FILE...]
OUT

good=$(source_file good.rs <<'RS'
let t = rede!(1:00);
RS
)
bad=$(source_file bad.rs <<'RS'
let t = rede!(1:60);
RS
)
# The missing file is reported, the other files are still expanded, and the status is 2.
run "missing file" "$work/missing.rs" "$good" "$bad"
expect_status 2
expect_stdout <<'OUT'
let t = const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } };
let t = ::core::compile_error!("invalid component: minute was 60");
OUT
expect_stderr <<ERR
error: couldn't read \`$work/missing.rs\`: No such file or directory

error: invalid component: minute was 60
 --> $bad:1:17
  |
1 | let t = rede!(1:60);
  |                 ^^

error: aborting due to 2 previous errors

ERR

run "a folder" "$work"
expect_status 2
expect_no_stdout
expect_stderr <<ERR
error: couldn't read \`$work\`: Is a directory

error: aborting due to 1 previous error

ERR

finish
