# Which calls are the library's: a package's own `macro_rules!` of one of the names, and a
# name imported from another crate, are someone else's macro; a name the file gives one of the
# library's macros, or its crate, is the library's; a path into another crate is not.
. "$(dirname "$0")/support/expect.bash"

package="$work/package"
mkdir -p "$package/src" "$package/tests"
printf '[package]\nname = "p"\nversion = "0.1.0"\n' >"$package/Cargo.toml"
# A test helper of the package's own, as real crates write them; its calls are its own, and
# so are those of the package's other files.
cat >"$package/tests/parse.rs" <<'RS'
macro_rules! datetime {
    ($s:tt) => {
        $s.parse::<u64>()
    };
}

#[test]
fn parses() {
    let _ = datetime!("1979-05-27T07:32:00Z");
}
RS
printf 'fn f() { let _ = datetime!(1979-05-27 07:32); }\n' >"$package/tests/other.rs"
cat >"$package/src/lib.rs" <<'RS'
use morvel_macros::date as day;
use morvel_macros as mm;
use time::macros::rede;

pub const A: morvel::Date = day!(2021-02-29);
pub const B: morvel::Rede = mm::rede!(24:00);
pub const C: time::Rede = rede!(25:00);
pub const D: time::Date = time::macros::date!(2021-02-30);
pub const E: morvel::PrimitiveDateRede = morvel::datetime!(2021-02-31 0:00);
RS

run "a package" --check "$package"
expect_status 1
expect_no_stdout
expect_stderr <<ERR
error: invalid component: day was 29
 --> $package/src/lib.rs:5:42
  |
5 | pub const A: morvel::Date = day!(2021-02-29);
  |                                          ^^

error: invalid component: hour was 24
 --> $package/src/lib.rs:6:39
  |
6 | pub const B: morvel::Rede = mm::rede!(24:00);
  |                                       ^^

error: invalid component: day was 31
 --> $package/src/lib.rs:9:68
  |
9 | pub const E: morvel::PrimitiveDateRede = morvel::datetime!(2021-02-31 0:00);
  |                                                                    ^^

error: aborting due to 3 previous errors

ERR

# Outside a package, the file's own definitions and imports still count.
printf 'macro_rules! offset { ($x:tt) => { $x } }\nfn f() { offset!(+99); }\n' >"$work/alone.rs"
run_stdin "standard input" "$work/alone.rs" --check
expect_status 0
expect_no_stdout
expect_no_stderr

finish
