# `cargo morvel-expand`: cargo runs `cargo-morvel-expand` from PATH with the subcommand's
# name first; with no path it checks the package around the current directory (the nearest
# `Cargo.toml` upwards), every `*.rs` below it but target/ and hidden directories; with paths
# it does what morvel-expand does. Needs cargo, which runs a subcommand offline.
. "$(dirname "$0")/support/expect.bash"

# The tool as installed for cargo: a copy under the subcommand's name (and, for a Windows
# build, of the program it runs).
mkdir "$work/bin"
cp "$tool" "$work/bin/cargo-morvel-expand"
if [[ -n $executable_suffix ]]; then
  cp "$tool$executable_suffix" "$work/bin/cargo-morvel-expand$executable_suffix"
fi
export PATH="$work/bin:$PATH" CARGO_NET_OFFLINE=true CARGO_HOME="$work/cargo-home"

# cargo_in NAME DIR ARGS...: runs `cargo morvel-expand ARGS` in DIR.
cargo_in() {
  case_name=$1
  local directory=$2
  shift 2
  (cd "$directory" && cargo morvel-expand "$@") </dev/null >"$work/stdout" 2>"$work/stderr"
  status=$?
}

# package DIR: a cargo package in DIR, its source on standard input as src/main.rs.
package() {
  mkdir -p "$1/src"
  printf '[package]\nname = "p"\nversion = "0.1.0"\nedition = "2021"\n' >"$1/Cargo.toml"
  cat >"$1/src/main.rs"
}

bad=$work/bad
package "$bad" <<'RS'
fn main() {
    let day = morvel_macros::date!(2021-02-29);
}
RS
# Neither a build's output nor a hidden directory is the package's source.
mkdir -p "$bad/target/debug/build" "$bad/.git" "$bad/src/nested"
echo 'const A: Rede = rede!(25:00);' >"$bad/target/debug/build/out.rs"
echo 'const A: Rede = rede!(25:00);' >"$bad/.git/hook.rs"
echo 'const B: Rede = rede!(1:00);' >"$bad/src/nested/fine.rs"

bad_report() {
  expect_status 1
  expect_no_stdout
  expect_stderr <<ERR
error: invalid component: day was 29
 --> $1src/main.rs:2:44
  |
2 |     let day = morvel_macros::date!(2021-02-29);
  |                                            ^^

error: aborting due to 1 previous error

ERR
}
cargo_in "a bad literal" "$bad"
bad_report ""
cargo_in "from a directory below the package" "$bad/src/nested"
bad_report "../../"
# `--check` said again changes nothing; other options still count.
cargo_in "--check and colour" "$bad" --check --color=never
bad_report ""

good=$work/good
package "$good" <<'RS'
fn main() {
    let day = morvel_macros::date!(2020-02-29);
}
RS
cargo_in "a clean package" "$good"
expect_status 0
expect_no_stdout
expect_no_stderr

# With a path, the file is expanded as morvel-expand expands it.
cargo_in "a path" "$good" --no-format src/main.rs
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
fn main() {
    let day = const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 60,) } };
}
OUT

mkdir "$work/loose"
cargo_in "no package around" "$work/loose"
# The current directory as the system names it.
loose=$work/loose
if [[ $target_system == windows ]]; then loose=$(windows_path "$loose"); fi
expect_status 2
expect_no_stdout
expect_stderr <<ERR
error: could not find \`Cargo.toml\` in \`$loose\` or any parent directory

error: aborting due to 1 previous error

ERR

# Run by its own name, without cargo, it is morvel-expand: `morvel-expand` is then a path.
case_name="cargo-morvel-expand run directly"
(cd "$good" && cargo-morvel-expand --check morvel-expand) </dev/null >"$work/stdout" 2>"$work/stderr"
status=$?
expect_status 2
expect_no_stdout
expect_stderr <<'ERR'
error: couldn't read `morvel-expand`: No such file or directory

error: aborting due to 1 previous error

ERR

finish
