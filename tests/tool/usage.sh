# Bad command lines and unreadable files exit with status 2.
. "$(dirname "$0")/support/expect.bash"

usage_error() {
  run "$1" "${@:3}"
  expect_status 2
  expect_no_stdout
  printf 'error: %s\n\nusage: morvel-expand [OPTIONS] [-e EXPR | PATH...]\n' "$2" | expect_stderr
}

usage_error "unknown option" "unknown option \`--colour\`" --colour
usage_error "-e without an expression" "\`-e\` needs an expression" -e
usage_error "-e twice" "\`-e\` given more than once" -e 'rede!(1:00)' -e 'rede!(2:00)'
usage_error "-e and a file" "\`-e\` and files cannot be given together" -e 'rede!(1:00)' a.rs
usage_error "unknown message format" "unknown message format \`short\`: expected \`human\` or \`json\`" --message-format=short
usage_error "message format without a value" "\`--message-format\` needs a value" --message-format
usage_error "unknown colour" "unknown colour setting \`yes\`: expected \`auto\`, \`always\` or \`never\`" --color yes

run "help" --help
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
morvel-expand 0.1.0
Expands the date, time and format-description macros of Rust source files with the
core the compiler runs, and reports their errors as rustc does.

usage: morvel-expand [OPTIONS] [-e EXPR | PATH...]

Arguments:
  PATH...                  Rust source files to expand, printed with every invocation
                           replaced by its expansion; `-` reads standard input, as does no
                           path when standard input is not a terminal. With several files,
                           each is preceded by a `// PATH` comment line. With --check, a
                           directory stands for every `*.rs` file below it (skipping
                           `target` and hidden directories), in sorted order.
                             morvel-expand src/main.rs

Options:
  --check                  Check only: report every error of every file and print no
                           source. A file that does not lex is reported with its first lex
                           error, as rustc would reject it.
                             morvel-expand --check src/ tests/
  -e EXPR                  Expand EXPR instead of files; it is named `<expr>` in messages.
                             morvel-expand -e 'date!(2020-01-31)'
  --no-format              Print the expansions as the macros write them, each on one line.
                           Without it the expanded source goes through `rustfmt` when that
                           is on PATH, and is printed as it is if rustfmt cannot format it.
                             morvel-expand --no-format src/main.rs
  --message-format=FORMAT  `human` (the default): diagnostics as rustc prints them;
                           `json`: one rustc JSON diagnostic per line, on standard error.
                             morvel-expand --check --message-format=json src/
  --color=WHEN             Colour the diagnostics as rustc does: `auto` (the default) when
                           standard error is a terminal, unless NO_COLOR is set or TERM is
                           `dumb`; `always` or `never`.
                             morvel-expand --check --color=always src/ 2>&1 | less -R
  -h, --help               Print this help.
                             morvel-expand --help
  -V, --version            Print the version.
                             morvel-expand --version

Which calls are checked: `date!`, `rede!`, `offset!`, `datetime!`, `utc_datetime!` and
`format_description!`, and a path through `morvel::` or `morvel_macros::` to them. Not a name
that the package defines itself with `macro_rules!` (in any of its files), nor one that the
file imports from another crate (`use time::macros::date;`), nor a path into another crate
(`time::macros::date!`). A name the file gives one of them (`use morvel_macros::date as d;`)
or the crate (`use morvel_macros as mm;`) is followed. Calls inside another macro's input or
a `macro_rules!` body that use metavariables (`$x`) are left to where they are expanded.

As a cargo subcommand (installed as `cargo-morvel-expand`), `cargo morvel-expand` with no
path checks the package around the current directory, as --check does its directory: the
nearest one upwards that holds a `Cargo.toml`.
                             cargo morvel-expand

Exit status: 0 when every invocation expands, 1 when any fails or a file does not lex,
2 for a bad command line or a path that cannot be read.
OUT

for flag in --version -V; do
  run "version $flag" "$flag"
  expect_status 0
  expect_no_stderr
  echo 'morvel-expand 0.1.0' | expect_stdout
done

good=$(source_file good.rs <<'RS'
let t = rede!(1:00);
RS
)
bad=$(source_file bad.rs <<'RS'
let t = rede!(1:60);
RS
)
# The missing file is reported, the other files are still expanded, and the status is 2.
run "missing file" --no-format "$work/missing.rs" "$good" "$bad"
expect_status 2
expect_stdout <<OUT
// $good
let t = const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } };

// $bad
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
error: \`$work\` is a directory; use \`--check\` to check every file below it

error: aborting due to 1 previous error

ERR

finish
