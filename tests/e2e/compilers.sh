#!/usr/bin/env bash
# Cargo's conventions for the C++ compiler, checked on a program that depends on the crate by
# path (tests/e2e/fresh): the scoped variables (`HOST_CXX`, `CXX_<target>` in both spellings)
# win over a `CXX` that is not a compiler, a wrapper in `CXX` (`ccache g++`) is run, the
# documented minimums build, the C++ runtime linked is the one the compiler uses however it
# was told (`CXX`, `CXXFLAGS`), and `cargo build -vv` shows every compiler command. A
# compiler below the minimum, one that cannot be run, or a `CXXSTDLIB` that contradicts the
# compiler stops the build with one line; a failed compile shows its command and the
# compiler's diagnostics once each, and a last line with what to do.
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

# Runs cargo (`$cargo_command`, with the arguments in $cargo_args) on the program in $project
# with only the given compiler variables set; its output goes to $work/output.
project=$work/fresh
cargo_command=(run --quiet)
cargo_args=()
build() {
  : >"$log"
  rm -rf "$work/running"
  (cd "$project" && env -u CXX -u HOST_CXX -u TARGET_CXX -u "CXX_$target" -u "CXX_$underscored" \
    -u CXXFLAGS -u HOST_CXXFLAGS -u "CXXFLAGS_$target" -u "CXXFLAGS_$underscored" \
    -u CXXSTDLIB -u HOST_CXXSTDLIB -u "CXXSTDLIB_$target" -u "CXXSTDLIB_$underscored" \
    -u AR -u HOST_AR -u RUSTC_WRAPPER \
    CARGO_TARGET_DIR="${target_dir:-$work/target}" "$@" "$cargo" "${cargo_command[@]}" "${cargo_args[@]}") \
    >"$work/output" 2>&1
}

# What the last build's build script printed for cargo (cargo keeps it in the run's `output`).
script_output() {
  cat "$(ls -t "$work"/target/debug/build/morvel_macros-*/output | head -1)"
}

# The build script's stderr in the last build's output, which cargo quotes, indented, after
# "--- stderr".
script_stderr() {
  sed -n '/^  --- stderr$/,$p' "$work/output" | sed '1d' | sed -n 's/^  //p' | grep -v '^$' || true
}

# How many lines of the last build's output match the pattern.
lines_matching() { grep -c -e "$1" "$work/output" || true; }

# Builds with the variables given and checks that the program ran; fails, with the output,
# when it did not. Usage: runs DESCRIPTION [VARIABLE=value...]
runs() {
  local what=$1
  shift
  if ! build "$@"; then
    fail "$what: the build failed:"
  elif ! grep -q "the macros work" "$work/output"; then
    fail "$what: the program did not run:"
  else
    return 0
  fi
  sed 's/^/    /' "$work/output" >&2
  return 1
}

# Checks that the program builds and runs with the variables given, through the recording g++.
builds_with() {
  local what="$*${cargo_args[*]:+ (cargo ${cargo_args[*]})}"
  runs "$what" "$@" || return 0
  if ! grep -q -- '-c .*unit0\.cpp' "$log"; then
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
  local stderr
  stderr=$(script_stderr)
  if [ "$stderr" != "$expected" ]; then
    fail "$what: expected the one line"
    echo "    $expected" >&2
    echo "  got:" >&2
    sed 's/^/    /' "$work/output" >&2
  elif grep -q 'unit[0-9]*\.cpp' "$work/output"; then
    fail "$what: the compiler ran on the sources:"
    sed 's/^/    /' "$work/output" >&2
  else
    echo "ok: $what"
  fi
}

# Checks that the program builds and runs with the variables given, that the build script
# compiled through COMPILER (the start of its command lines) and linked the C++ runtime LINK
# (`cargo:rustc-link-lib=LINK`) and no other besides the library's own objects or archive.
links_with() {
  local compiler=$1 link=$2
  shift 2
  local what="$* (links $link)"
  runs "$what" "$@" || return 0
  if ! script_output | grep -q -F "running: $compiler -"; then
    fail "$what: the build script did not compile through $compiler:"
    script_output | grep '^running:' | sed 's/^/    /' >&2
  elif [ "$(script_output | grep '^cargo:rustc-link-lib=' | grep -v -e '=static=morvel_macros_core$' \
    -e '=static:+verbatim=unit[0-9]*\.o$')" \
    != "cargo:rustc-link-lib=$link" ]; then
    fail "$what: expected cargo:rustc-link-lib=$link, got:"
    script_output | grep '^cargo:rustc-link' | sed 's/^/    /' >&2
  else
    echo "ok: $what"
  fi
}

# Checks that the build fails, and that the build script's error output holds, once each in
# all of cargo's output: the command that failed, on its first line (COMMAND, a grep pattern
# that ends it), the compiler's diagnostic DIAGNOSTIC (a grep pattern; none when empty), and
# last the line HINT.
fails_with() {
  local command=$1 diagnostic=$2 hint=$3
  shift 3
  local what="$*"
  if build "$@"; then
    fail "$what: the build succeeded"
    return
  fi
  local stderr
  stderr=$(script_stderr)
  local problem=
  if ! head -1 <<<"$stderr" | grep -q -e "^morvel_macros: the C++ compiler failed on .* (exit status: [0-9]*): .*$command"; then
    problem="the first line is not the failing command"
  elif [ "$(lines_matching "$command")" != 1 ]; then
    problem="the command appears $(lines_matching "$command") times"
  elif [ -n "$diagnostic" ] && [ "$(lines_matching "$diagnostic")" != 1 ]; then
    problem="the diagnostic '$diagnostic' appears $(lines_matching "$diagnostic") times"
  elif [ -z "$diagnostic" ] && [ "$(wc -l <<<"$stderr")" != 2 ]; then
    problem="expected the command and the hint only"
  elif [ "$(tail -1 <<<"$stderr")" != "$hint" ] || [ "$(grep -c -F -x -- "  $hint" "$work/output")" != 1 ]; then
    problem="expected the last line, once: $hint"
  elif grep -q "^warning: morvel_macros@" "$work/output"; then
    problem="the diagnostics came as cargo warnings too"
  fi
  if [ -n "$problem" ]; then
    fail "$what: $problem:"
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
cp -r "$repo/Cargo.toml" "$repo/build_script" "$repo/bridge" "$repo/morvel_core" "$repo/src" \
  "$repo"/LICENSE-* "$moved"
make_fresh_project "$work/fresh-moved" "$moved"
# A target directory of its own, in which every unity file is this crate's.
project=$work/fresh-moved target_dir=$work/target-moved
builds_with HOST_CXX="$g"
project=$work/fresh
unset target_dir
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

# `cargo build -vv` shows every compiler command the build script runs, once each: the probe,
# the question for the static runtime, and the compile of each of the three unity files of a
# three-job build.
cargo_command=(build -vv)
cargo_args=(-j 3)
if ! build CXX="$g"; then
  fail "CXX=$g (cargo build -vv): the build failed:"
  sed 's/^/    /' "$work/output" >&2
else
  shown="^\[morvel_macros [^]]*\] running: $g "
  for pattern in ".* -E .*/compiler_probe\.cpp$" ".* -print-file-name=libstdc++\.a$"; do
    if [ "$(lines_matching "$shown$pattern")" != 1 ]; then
      fail "CXX=$g (cargo build -vv): expected one command matching '$pattern'"
    fi
  done
  units=$(grep -e "$shown.* -c .*/unit[0-9]*\.cpp$" "$work/output" | grep -o 'unit[0-9]*\.cpp$' | sort -u | wc -l)
  if [ "$(lines_matching "$shown.* -c ")" != 3 ] || [ "$units" != 3 ]; then
    fail "CXX=$g (cargo build -vv): expected the compiles of three unity files, got:"
    grep -e "running:" "$work/output" | sed 's/^/    /' >&2
  else
    echo "ok: CXX=$g (cargo build -vv) shows every compiler command"
  fi
fi
cargo_command=(run --quiet)
cargo_args=()

# The documented minimums build. The C++ runtime linked is the one the compiler uses: GCC's
# statically when its archive is at hand, libc++ however the compiler is told to use it, and
# `CXXSTDLIB` when it agrees with the compiler.
for compiler in g++-11 clang++-16 clang++-19; do
  command -v "$compiler" >/dev/null || fail "$compiler not found (scripts/install-deps.sh installs it)"
done
links_with g++-11 static=stdc++ CXX=g++-11
links_with clang++-16 static=stdc++ CXX=clang++-16
links_with "clang++-19 -stdlib=libc++" c++ CXX="clang++-19 -stdlib=libc++"
links_with clang++-19 c++ CXX=clang++-19 CXXFLAGS=-stdlib=libc++
links_with g++ stdc++ CXX=g++ CXXSTDLIB=stdc++

# A `CXXSTDLIB` that names the other library is one line, before anything is compiled.
stops_with "morvel_macros: CXXSTDLIB=stdc++ links libstdc++, but \`clang++-19 -stdlib=libc++\` compiles against libc++: set CXXSTDLIB=c++ or unset it" \
  CXX="clang++-19 -stdlib=libc++" CXXSTDLIB=stdc++
stops_with "morvel_macros: HOST_CXXSTDLIB=c++ links libc++, but \`g++\` compiles against libstdc++: set HOST_CXXSTDLIB=stdc++ or unset it" \
  CXX=g++ HOST_CXXSTDLIB=c++

# A compiler below the minimum is one line, with the command that told its version.
minimum='needs a C++20 compiler: g++ 11 or newer, clang 16 or newer (Apple clang 15), or MSVC 2022'
g10=$work/bin/g++-10
stops_with "morvel_macros $minimum; \`$g10\` is g++ 10.$(g++ -dumpfullversion | cut -d. -f2-)" CXX="$g10"
if command -v clang++-14 >/dev/null; then
  stops_with "morvel_macros $minimum; \`clang++-14\` is clang $(clang++-14 -dumpversion)" CXX=clang++-14
  if [ "$(lines_matching "^  running: clang++-14 .* -E .*/compiler_probe\.cpp$")" != 1 ]; then
    fail "CXX=clang++-14: the probe's command is not shown once:"
    sed 's/^/    /' "$work/output" >&2
  fi
else
  fail "clang++-14 not found (scripts/install-deps.sh installs it)"
fi
stops_with "morvel_macros cannot run the C++ compiler \`/bin/nonexistent\` (set CXX to a C++20 compiler): No such file or directory (os error 2)" \
  CXX=/bin/nonexistent
stops_with "morvel_macros cannot run the C++ compiler \`/bin/nonexistent\` (set CXX to a C++20 compiler): No such file or directory (os error 2)" \
  HOST_CXX=/bin/nonexistent CXX=g++

# A failed compiler run: its command, the compiler's diagnostics, and what to do. A flag the
# compiler rejects, or a header it brings in that fails, names the variable that passed it,
# whether the compiler's test file fails or only the compile of the sources (a header that
# fails in C++20 alone).
printf '#error this header fails\n' >"$work/bad.h"
printf '#if __cplusplus > 201703L\n#error this header fails in C++20\n#endif\n' >"$work/bad20.h"
probe=' -E .*/compiler_probe\.cpp$'
unit=' -c .*/unit[0-9]*\.cpp$'
names() { echo "morvel_macros: the first error names \`$1\`, which $2 passes to the compiler: change $2"; }
fails_with "$probe" "error: unrecognized command-line option" "$(names -fno-such-flag CXXFLAGS)" \
  CXX=g++ CXXFLAGS=-fno-such-flag
fails_with "$probe" "error: unrecognized command-line option" "$(names -fno-such-flag "CXXFLAGS_$target")" \
  CXX=g++ "CXXFLAGS_$target=-fno-such-flag"
fails_with "$probe" "error: unknown argument" "$(names -fno-such-flag CXX)" \
  CXX="clang++-19 -fno-such-flag"
fails_with "$probe" "bad\.h:1:[0-9]*: error: .*this header fails" "$(names "$work/bad.h" CXXFLAGS)" \
  CXX=g++ CXXFLAGS="-include $work/bad.h"
fails_with "$probe" "bad\.h:1:[0-9]*: error: .*this header fails" "$(names "$work/bad.h" CXXFLAGS)" \
  CXX=clang++-19 CXXFLAGS="-include $work/bad.h"
fails_with "$unit" "bad20\.h:2:[0-9]*: error: .*this header fails in C++20" "$(names "$work/bad20.h" CXXFLAGS)" \
  CXX=g++ CXXFLAGS="-include $work/bad20.h"
fails_with "$probe" "" "morvel_macros: set CXX to a C++20 compiler" CXX=/bin/false
fails_with "$probe" "'cstddef' file not found" \
  "morvel_macros: \`clang++-19 -nostdinc++\` finds no C++ standard library (\`<cstddef>\`): install the one it uses, or set CXX to a C++20 compiler that has one" \
  CXX="clang++-19 -nostdinc++"

# An error in the core's own sources, from a supported compiler: the diagnostic names the
# source, and the last line the compiler and version to report it with.
broken=$work/broken
rm -rf "$broken"
mkdir -p "$broken/tests/e2e"
cp -r "$repo/Cargo.toml" "$repo/build_script" "$repo/bridge" "$repo/src" "$repo/morvel_core" "$broken/"
cp -r "$repo/tests/e2e/morvel" "$broken/tests/e2e/"
echo 'static_assert(sizeof(int) == 0, "a fault in the core");' >>"$broken/src/error.cpp"
make_fresh_project "$work/broken-fresh" "$broken"
project=$work/broken-fresh
repository=$(sed -n 's/^repository = "\(.*\)"$/\1/p' "$repo/Cargo.toml")
report="a supported compiler: please report it with this output at $repository/issues"
fails_with "$unit" "broken/src/error\.cpp:[0-9]*:[0-9]*: error: static assertion failed: a fault in the core" \
  "morvel_macros: an error in the crate's C++ with g++ $(g++ -dumpfullversion) (\`g++\`), $report" CXX=g++
fails_with "$unit" "broken/src/error\.cpp:[0-9]*:[0-9]*: error: static assertion failed.*a fault in the core" \
  "morvel_macros: an error in the crate's C++ with clang $(clang++-19 -dumpversion) (\`clang++-19\`), $report, unless it goes away without CXXFLAGS" \
  CXX=clang++-19 CXXFLAGS=-O2
project=$work/fresh

if ((failures)); then
  echo "compilers: $failures check(s) failed" >&2
  exit 1
fi
echo "compilers: all checks passed"
