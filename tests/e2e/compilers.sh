#!/usr/bin/env bash
# Cargo's conventions for the C++ compiler, checked on a program that depends on the crate by
# path (tests/e2e/fresh): the scoped variables (`HOST_CXX`, `CXX_<target>` in both spellings)
# win over a `CXX` that is not a compiler, a wrapper in `CXX` (`ccache g++`) is run, and a
# compiler below the minimum or one that cannot be run stops the build with one line naming it.
# Every build shares one target directory: the build script runs again whenever one of these
# variables changes. Usage: compilers.sh [work-dir] (default: a temporary directory).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cargo=$repo/scripts/cargo-offline.sh
if [ $# -gt 0 ]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
target=$(rustc -vV | sed -n 's/^host: //p')
underscored=${target//-/_}

mkdir -p "$work/bin"
source "$here/fresh/project.bash"
make_fresh_project "$work/fresh"
# A g++ that records that it ran, so that a build through it can be told from one that fell
# back to the default compiler.
log=$work/compiler.log
cat >"$work/bin/g++" <<SH
#!/bin/sh
echo "\$*" >>"$log"
exec g++ "\$@"
SH
# A real g++ that reports GCC 10 as its version.
cat >"$work/bin/g++-10" <<'SH'
#!/bin/sh
exec g++ -U__GNUC__ -D__GNUC__=10 "$@"
SH
# A g++ that records when it runs beside another compile through it.
for jobs in 1 3; do
  mkdir -p "$work/bin/j$jobs"
  cat >"$work/bin/j$jobs/g++" <<SH
#!/bin/sh
mkdir "$work/running" 2>/dev/null || echo overlap >>"$log"
echo "\$*" >>"$log"
g++ "\$@"
status=\$?
rmdir "$work/running" 2>/dev/null
exit \$status
SH
  chmod +x "$work/bin/j$jobs/g++"
done
chmod +x "$work/bin/g++" "$work/bin/g++-10"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs cargo (with the arguments in $cargo_args) on the program with only the given compiler
# variables set; its output goes to $work/output.
cargo_args=()
build() {
  : >"$log"
  rm -rf "$work/running"
  (cd "${project:-$work/fresh}" && env -u CXX -u HOST_CXX -u TARGET_CXX -u "CXX_$target" -u "CXX_$underscored" \
    -u CXXFLAGS -u HOST_CXXFLAGS -u "CXXFLAGS_$target" -u "CXXFLAGS_$underscored" \
    -u CXXSTDLIB -u HOST_CXXSTDLIB -u AR -u HOST_AR -u RUSTC_WRAPPER \
    CARGO_TARGET_DIR="${target_dir:-$work/target}" "$@" "$cargo" run --quiet "${cargo_args[@]}") >"$work/output" 2>&1
}

# Checks that the program builds and runs with the variables given, through the recording g++.
builds_with() {
  local what="$*${cargo_args[*]:+ (cargo ${cargo_args[*]})}"
  if ! build "$@"; then
    fail "$what: the build failed:"
    sed 's/^/    /' "$work/output" >&2
  elif ! grep -q "the macros work" "$work/output"; then
    fail "$what: the program did not run:"
    sed 's/^/    /' "$work/output" >&2
  elif ! grep -q -- '-c .*unit0\.cpp' "$log"; then
    fail "$what: the build did not compile through $work/bin/g++"
  else
    echo "ok: $what"
  fi
}

# Checks that the build fails and that the build script's error output is the one line given.
stops_with() {
  local expected=$1
  shift
  local what="$*${cargo_args[*]:+ (cargo ${cargo_args[*]})}"
  if build "$@"; then
    fail "$what: the build succeeded"
    return
  fi
  # cargo quotes the build script's stderr, indented, after "--- stderr".
  local stderr
  stderr=$(sed -n '/^  --- stderr$/,$p' "$work/output" | sed '1d' | sed -n 's/^  //p' | grep -v '^$' || true)
  if [ "$stderr" != "$expected" ]; then
    fail "$what: expected the one line"
    echo "    $expected" >&2
    echo "  got:" >&2
    sed 's/^/    /' "$work/output" >&2
  elif grep -q 'cargo:warning' "$work/output"; then
    fail "$what: the compiler ran on the sources:"
    sed 's/^/    /' "$work/output" >&2
  else
    echo "ok: $what"
  fi
}

g=$work/bin/g++
builds_with CXX=/bin/false HOST_CXX="$g"
builds_with CXX=/bin/false "CXX_$underscored=$g"
builds_with CXX=/bin/false "CXX_$target=$g"
builds_with HOST_CXX=/bin/false CXX=/bin/false "CXX_$target=$g"
if command -v ccache >/dev/null; then
  export CCACHE_DIR=$work/ccache
  ccache --zero-stats >/dev/null
  builds_with CXX="ccache $g"
  if ! ccache --print-stats 2>/dev/null | grep -Eq '^(cache_miss|direct_cache_hit|preprocessed_cache_hit|local_storage_miss)[[:space:]]+[1-9]'; then
    fail "CXX=\"ccache $g\": ccache did not see the compiles"
  fi
  unset CCACHE_DIR
else
  fail "ccache not found (scripts/install-deps.sh installs it)"
fi

# The crate from a path with a space and characters beyond ASCII: its unity files name their
# sources from the package root, with `/`, so that nothing of the package's own path (on
# Windows a drive letter and `\` too) passes through an `#include`.
moved="$work/a path é 日本/morvel_macros"
mkdir -p "$moved"
cp -r "$repo/Cargo.toml" "$repo/build.rs" "$repo/bridge" "$repo/morvel_core" "$repo/src" \
  "$repo/README.md" "$repo"/LICENSE-* "$moved"
make_fresh_project "$work/fresh-moved" "$moved"
# A target directory of its own, in which every unity file is this crate's.
project=$work/fresh-moved target_dir=$work/target-moved
builds_with HOST_CXX="$g"
unset project target_dir
units=$(find "$work/target-moved" -path '*/build/morvel_macros-*/out/unit*.cpp')
if [ -z "$units" ]; then
  fail "the crate at $moved: no unity file written"
elif includes=$(grep -hv '^#include "\(src\|morvel_core\)/[a-z0-9_/]*\.cpp"$' $units); then
  fail "the crate at $moved: unity file lines not named from the package root:"
  echo "$includes" | sed 's/^/    /' >&2
fi

# cargo's job count bounds the compilers that run at once: one after the other with -j 1, side
# by side with -j 3.
cargo_args=(-j 1)
builds_with HOST_CXX="$work/bin/j1/g++"
if grep -q overlap "$log"; then fail "-j 1: two compiles ran at once"; fi
cargo_args=(-j 3)
builds_with HOST_CXX="$work/bin/j3/g++"
if ! grep -q overlap "$log"; then fail "-j 3: the compiles ran one after the other"; fi
cargo_args=()

minimum='needs a C++20 compiler: g++ 11 or newer, clang 16 or newer (Apple clang 15), or MSVC 2022'
g10=$work/bin/g++-10
stops_with "morvel_macros $minimum; \`$g10\` is g++ 10.$(g++ -dumpfullversion | cut -d. -f2-)" CXX="$g10"
if command -v clang++-14 >/dev/null; then
  stops_with "morvel_macros $minimum; \`clang++-14\` is clang $(clang++-14 -dumpversion)" CXX=clang++-14
else
  fail "clang++-14 not found (scripts/install-deps.sh installs it)"
fi
stops_with "morvel_macros cannot run the C++ compiler \`/bin/nonexistent\` (set CXX to a C++20 compiler): No such file or directory (os error 2)" \
  CXX=/bin/nonexistent
stops_with "morvel_macros cannot run the C++ compiler \`/bin/nonexistent\` (set CXX to a C++20 compiler): No such file or directory (os error 2)" \
  HOST_CXX=/bin/nonexistent CXX=g++
stops_with "morvel_macros: the C++ compiler \`/bin/false\` failed on a test file (exit status: 1); set CXX to a C++20 compiler" \
  CXX=/bin/false

if ((failures)); then
  echo "compilers: $failures check(s) failed" >&2
  exit 1
fi
echo "compilers: all checks passed"
