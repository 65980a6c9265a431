# Each file is lexed in the edition cargo gives it: its package's (`Cargo.toml` upwards),
# inherited from the workspace, or a target's own; `--edition` overrides it; a manifest the
# tool cannot use is an error at the manifest, status 2.
. "$(dirname "$0")/support/expect.bash"

# package DIR MANIFEST: a package whose library holds text that only editions before 2021
# take, and one bad date.
package() {
  mkdir -p "$1/src"
  printf '%s' "$2" >"$1/Cargo.toml"
  cat >"$1/src/lib.rs" <<'RS'
macro_rules! q { ($($t:tt)*) => {} }
q! { #name = #kind#value }
q! { z"hey" foo#[attr] }
pub const D: morvel::Date = morvel_macros::date!(2021-02-29);
RS
}
# The one error of a package library that lexes: the date.
date_error() {
  cat <<ERR
error: invalid component: day was 29
 --> $1/src/lib.rs:4:58
  |
4 | pub const D: morvel::Date = morvel_macros::date!(2021-02-29);
  |                                                          ^^

ERR
}
# The error of one that does not: rustc 2021's.
prefix_error() {
  cat <<ERR
error: prefix \`kind\` is unknown
 --> $1/src/lib.rs:2:15
  |
2 | q! { #name = #kind#value }
  |               ^^^^ unknown prefix
  |
  = note: prefixed identifiers and literals are reserved since Rust 2021
help: consider inserting whitespace here
  |
2 | q! { #name = #kind #value }
  |                   +

ERR
}
aborting() { printf 'error: aborting due to %s\n\n' "$1"; }

p2015="$work/p2015"
package "$p2015" $'[package]\nname = "old"\nversion = "0.1.0"\nedition = "2015"\n'
p2018="$work/p2018"
package "$p2018" $'[package]\nname = "old"\nversion = "0.1.0"\nedition = "2018"\n'
unnamed="$work/unnamed"
package "$unnamed" $'[package]\nname = "old"\nversion = "0.1.0"\n'
p2021="$work/p2021"
package "$p2021" $'[package]\nname = "new"\nversion = "0.1.0"\nedition = "2021"\n'

run "editions 2015, 2018 and none (2015) take reserved prefixes; 2021 does not" \
  --check "$p2015" "$p2018" "$unnamed" "$p2021"
expect_status 1
expect_no_stdout
{ date_error "$p2015"; date_error "$p2018"; date_error "$unnamed"; prefix_error "$p2021"
  aborting "4 previous errors"; } | expect_stderr

run "--edition sets every file's" --check --edition 2021 "$p2015/src/lib.rs"
expect_status 1
{ prefix_error "$p2015"; aborting "1 previous error"; } | expect_stderr
run "--edition=2018" --check --edition=2018 "$p2021"
expect_status 1
{ date_error "$p2021"; aborting "1 previous error"; } | expect_stderr

# Workspace inheritance, from the nearest [workspace] above or the one `package.workspace`
# names.
ws="$work/ws"
mkdir -p "$ws"
printf '[workspace]\nmembers = ["member"]\n[workspace.package]\nedition = "2018"\n' >"$ws/Cargo.toml"
package "$ws/member" $'[package]\nname = "m"\nversion = "0.1.0"\nedition.workspace = true\n'
package "$ws/elsewhere" $'[package]\nname = "e"\nversion = "0.1.0"\nworkspace = "../../ws2021"\nedition = { workspace = true }\n'
mkdir -p "$work/ws2021"
printf '[workspace]\n[workspace.package]\nedition = "2021"\n' >"$work/ws2021/Cargo.toml"
run "edition.workspace = true" --check "$ws"
expect_status 1
{ prefix_error "$ws/elsewhere"; date_error "$ws/member"; aborting "2 previous errors"; } | expect_stderr

# A target's own edition: the library's here, for its root and its modules; the binary has
# the package's.
own="$work/own"
package "$own" $'[package]\nname = "own"\nversion = "0.1.0"\nedition = "2021"\n[lib]\nedition = "2015"\n'
mkdir -p "$own/src/clock"
printf 'q! { z"hey" }\n' >"$own/src/clock/face.rs"
printf 'fn main() { q! { z"hey" } }\n' >"$own/src/main.rs"
run "a target's own edition" --check "$own"
expect_status 1
{
  date_error "$own"
  cat <<ERR
error: prefix \`z\` is unknown
 --> $own/src/main.rs:1:18
  |
1 | fn main() { q! { z"hey" } }
  |                  ^ unknown prefix
  |
  = note: prefixed identifiers and literals are reserved since Rust 2021
help: consider inserting whitespace here
  |
1 | fn main() { q! { z "hey" } }
  |                   +

ERR
  aborting "2 previous errors"
} | expect_stderr

# Standard input and -e are 2021 unless --edition says otherwise; 2024 reserves `##`.
run "-e is 2021" -e 'q! { z"hey" }'
expect_status 1
expect_stderr <<'ERR'
error: prefix `z` is unknown
 --> <expr>:1:6
  |
1 | q! { z"hey" }
  |      ^ unknown prefix
  |
  = note: prefixed identifiers and literals are reserved since Rust 2021
help: consider inserting whitespace here
  |
1 | q! { z "hey" }
  |       +

error: aborting due to 1 previous error

ERR
run "-e with --edition 2018" --edition 2018 --no-format -e 'q! { z"hey" }'
expect_status 0
expect_no_stderr
echo 'q! { z"hey" }' | expect_stdout
printf 'quote! { ##x }\n' | source_file hashes.rs >/dev/null
run_stdin "standard input with --edition 2024" "$work/hashes.rs" --check --edition 2024
expect_status 1
expect_stderr <<'ERR'
error: reserved multi-hash token is forbidden
 --> <stdin>:1:10
  |
1 | quote! { ##x }
  |          ^^

error: aborting due to 1 previous error

ERR
run_stdin "standard input is 2021" "$work/hashes.rs" --check
expect_status 0
expect_no_stderr

run "an unknown --edition" --edition 2019 -e 'x'
expect_status 2
expect_no_stdout
head -1 "$work/stderr" >"$work/stderr.head"
mv "$work/stderr.head" "$work/stderr"
echo 'error: unknown edition `2019`: expected `2015`, `2018`, `2021` or `2024`' | expect_stderr

# The absolute path that a message names, as the system writes it.
absolute() {
  if [[ $target_system == windows ]]; then windows_path "$1"; else echo "$1"; fi
}

# A manifest that cannot be used: reported once at its place, its files left unchecked,
# status 2; the other packages are still checked.
bad="$work/bad"
package "$bad" $'[package]\nname = "bad"\nversion = "0.1.0"\nedition = "2027"\n'
printf 'x\n' >"$bad/src/other.rs"
broken="$work/broken"
package "$broken" $'[package\nname = "broken"\n'
run "bad manifests" --check "$bad" "$broken" "$p2015"
expect_status 2
expect_no_stdout
{
  cat <<ERR
error: failed to parse manifest at \`$(absolute "$bad/Cargo.toml")\`
 --> $(absolute "$bad/Cargo.toml"):4:11
  |
4 | edition = "2027"
  |           ^^^^^^
  |
  = note: supported edition values are \`2015\`, \`2018\`, \`2021\`, or \`2024\`, but \`2027\` is unknown

error: failed to parse manifest at \`$(absolute "$broken/Cargo.toml")\`
 --> $(absolute "$broken/Cargo.toml"):1:9
  |
1 | [package
  |         ^
  |
  = note: Error while parsing table header: expected ']', saw '\\n'

ERR
  date_error "$p2015"
  aborting "3 previous errors"
} | expect_stderr
run "a bad manifest with --edition: not read" --check --edition 2015 "$bad"
expect_status 1
{ date_error "$bad"; aborting "1 previous error"; } | expect_stderr

orphan="$work/orphan"
package "$orphan" $'[package]\nname = "orphan"\nversion = "0.1.0"\nedition.workspace = true\n'
run "an edition inherited from no workspace" --check "$orphan/src/lib.rs"
expect_status 2
{
  cat <<ERR
error: failed to parse manifest at \`$(absolute "$orphan/Cargo.toml")\`
 --> $(absolute "$orphan/Cargo.toml"):4:21
  |
4 | edition.workspace = true
  |                     ^^^^
  |
  = note: error inheriting \`edition\` from workspace root manifest's \`workspace.package.edition\`
  = note: failed to find a workspace root

ERR
  aborting "1 previous error"
} | expect_stderr

finish
