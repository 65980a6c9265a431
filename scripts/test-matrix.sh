#!/usr/bin/env bash
# The compiler matrix: the tests under rustc with each C++ compiler and standard library a Rust
# developer has (g++ 11, g++ 12, clang 16 with libstdc++, clang 19 with libc++), the unit
# suites of the CMake presets gcc-11, clang-16 and clang-19-libcxx, the MinGW compile of
# every source, and the Windows build of preset mingw-w64 with its unit suite and the tool's
# cases run under Wine. The configurations run side by side, each in build and cargo target
# directories of its own under build/; each one's output goes to build/matrix/<name>.log, shown
# when it fails. Usage: test-matrix.sh [jobs] (default: CMAKE_BUILD_PARALLEL_LEVEL, or every
# core)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
logs=build/matrix
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.status

# Runs a configuration's command with its output in its log, and records how it ended and in
# how many seconds.
run() {
  local name=$1
  shift
  local start=$SECONDS status=ok
  "$@" >"$logs/$name.log" 2>&1 || status=FAILED
  echo "$status $((SECONDS - start))" >"$logs/$name.status"
}

# A share of the jobs: the cargo builds and the MinGW compile first, short, a quarter each;
# then the three CMake builds, which take most of the time, a third each, beside the
# Windows build, which is quicker.
share() { echo $(((jobs + $1 - 1) / $1)); }

e2e() {
  local name=e2e-$1
  shift
  run "$name" env "$@" CARGO_BUILD_JOBS="$(share 4)" tests/e2e/run.sh "$PWD/$logs/$name"
}
e2e g++-11 CXX=g++-11 &
e2e g++-12 CXX=g++-12 &
e2e clang-16 CXX=clang++-16 &
e2e clang-19-libcxx CXX=clang++-19 CXXFLAGS=-stdlib=libc++ CXXSTDLIB=c++ &
run mingw scripts/check-mingw.sh "$(share 4)" &
wait

unit() {
  run "unit-$1" env CMAKE_BUILD_PARALLEL_LEVEL="$(share 3)" CTEST_PARALLEL_LEVEL="$(share 3)" \
    cmake --workflow --preset "$1"
}
unit gcc-11 &
unit clang-16 &
unit clang-19-libcxx &
unit mingw-w64 &
wait

failed=0
for status_file in "$logs"/*.status; do
  name=$(basename "$status_file" .status)
  read -r status seconds <"$status_file"
  if [ "$status" != ok ]; then
    failed=$((failed + 1))
    echo "=== $name: output"
    cat "$logs/$name.log"
  fi
done
echo "=== the compiler matrix"
total=0
for status_file in "$logs"/*.status; do
  read -r status seconds <"$status_file"
  printf '%-22s %-7s %4d s\n' "$(basename "$status_file" .status)" "$status" "$seconds"
  total=$((total + 1))
done
echo "matrix: $((total - failed)) passed, $failed failed"
if ((failed)); then
  echo "test-matrix: $failed configuration(s) failed" >&2
  exit 1
fi
