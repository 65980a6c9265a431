# `--check` over directories: every `*.rs` file below, `target/` and hidden directories
# skipped, files in sorted order, every error of every file, exit status 1 on any error.
. "$(dirname "$0")/support/expect.bash"

crate="$work/crate"
mkdir -p "$crate/src/a" "$crate/src/.hidden" "$crate/target/debug" "$crate/.git"
printf 'fn main() {\n    let d = date!(2021-02-29);\n}\n' >"$crate/src/main.rs"
printf 'pub const A: Rede = rede!(24:00);\npub const B: UtcOffset = offset!(+26);\n' >"$crate/src/a/b.rs"
printf 'pub const C: Date = morvel::date![2021-366];\n' >"$crate/src/a-b.rs"
printf 'pub const D: Date = date!(2020-366);\n' >"$crate/src/good.rs"
# A lex error outside any invocation: rustc would refuse the file, so its invocations are
# not checked and the lex error is reported.
printf 'let e = date!(2021-02-29);\nlet s = "not closed;\n' >"$crate/src/lex.rs"
# A non-ASCII identifier: the file is lexed whole, with the same result.
printf 'let caf\xc3\xa9 = rede!(25:00);\n' >"$crate/src/nonascii.rs"
# Invocations in comments, strings, raw strings, byte strings and doc comments are text.
cat >"$crate/src/strings.rs" <<'RS'
/* date!(2021-02-29) /* nested rede!(1:60) */ still a comment offset!(+99) */
let s = r#"offset!(+99) " and "#; let t = "rede!(\"1:60\")"; // date!(x)
/// doc: date!(2021-02-29)
let c = 'd'; let l: &'static [u8] = b"date!(2021-02-29)";
let real = date!(2021-02-30);
RS
for skipped in "$crate/src/notes.txt" "$crate/target/debug/gen.rs" "$crate/.git/x.rs" "$crate/src/.hidden/y.rs"; do
  printf 'date!(2021-02-29)\n' >"$skipped"
done

run "a crate" --check "$crate"
expect_status 1
expect_no_stdout
expect_stderr <<ERR
error: invalid component: hour was 24
 --> $crate/src/a/b.rs:1:27
  |
1 | pub const A: Rede = rede!(24:00);
  |                           ^^

error: invalid component: hour was 26
 --> $crate/src/a/b.rs:2:35
  |
2 | pub const B: UtcOffset = offset!(+26);
  |                                   ^^

error: invalid component: ordinal was 366
 --> $crate/src/a-b.rs:1:40
  |
1 | pub const C: Date = morvel::date![2021-366];
  |                                        ^^^

error[E0765]: unterminated double quote string
 --> $crate/src/lex.rs:2:9
  |
2 | let s = "not closed;
  |         ^^^^^^^^^^^^

error: invalid component: day was 29
 --> $crate/src/main.rs:2:27
  |
2 |     let d = date!(2021-02-29);
  |                           ^^

error: invalid component: hour was 25
 --> $crate/src/nonascii.rs:1:18
  |
1 | let café = rede!(25:00);
  |                  ^^

error: invalid component: day was 30
 --> $crate/src/strings.rs:5:26
  |
5 | let real = date!(2021-02-30);
  |                          ^^

error: aborting due to 7 previous errors

For more information about this error, try \`rustc --explain E0765\`.
ERR

# Directories and files mixed, in the order given; a path that does not exist is reported
# and the others are still checked, with status 2.
run "paths in order" --check "$crate/src/main.rs" "$work/missing" "$crate/src/a"
expect_status 2
expect_no_stdout
expect_stderr <<ERR
error: invalid component: day was 29
 --> $crate/src/main.rs:2:27
  |
2 |     let d = date!(2021-02-29);
  |                           ^^

error: couldn't read \`$work/missing\`: No such file or directory

error: invalid component: hour was 24
 --> $crate/src/a/b.rs:1:27
  |
1 | pub const A: Rede = rede!(24:00);
  |                           ^^

error: invalid component: hour was 26
 --> $crate/src/a/b.rs:2:35
  |
2 | pub const B: UtcOffset = offset!(+26);
  |                                   ^^

error: aborting due to 4 previous errors

ERR

mkdir -p "$work/clean/src" "$work/clean/target"
printf 'const D: Date = date!(2020-366);\n' >"$work/clean/src/lib.rs"
printf 'date!(2021-02-29)\n' >"$work/clean/target/stale.rs"
run "a clean tree" --check "$work/clean"
expect_status 0
expect_no_stdout
expect_no_stderr

finish
