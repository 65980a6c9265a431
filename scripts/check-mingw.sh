#!/usr/bin/env bash
# Compiles every C++ source of the calendar library, the macro core and the tool with
# MinGW-w64's g++ for Windows, in parallel, and fails when any of them does not compile: the
# check that the code keeps to what a Windows toolchain has. Usage: check-mingw.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
jobs=${1:-$(nproc)}
if ! command -v "$compiler" >/dev/null; then
  echo "check-mingw: '$compiler' not found (Debian package g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# toml++, header-only, from the system's headers: a directory of its own holds a link to it,
# as the system's include directory itself has the host's C library headers in it.
toml_headers=${TOMLPLUSPLUS_INCLUDE_DIR:-/usr/include}/toml++
if [ ! -e "$toml_headers/toml.h" ]; then
  echo "check-mingw: toml++ not found in '$toml_headers' (Debian package libtomlplusplus-dev)" >&2
  exit 1
fi
mkdir "$logs/include"
ln -s "$toml_headers" "$logs/include/toml++"

# Each source's diagnostics go to a file of their own, printed once all are done, so that
# parallel compiles do not interleave them.
compile() {
  local log=$logs/${1//\//_}.log
  "$compiler" -std=c++20 -Wall -Wextra -Wpedantic -I. -isystem "$logs/include" -c "$1" \
    -o "${log%.log}.o" >"$log" 2>&1 ||
    echo "$1" >"$log.failed"
}
export -f compile
export compiler logs

find morvel_core src tools -name '*.cpp' -print0 | sort -z | xargs -0 -n 1 -P "$jobs" bash -c 'compile "$0"'

count=$(find morvel_core src tools -name '*.cpp' | wc -l)
failed=0
for log in "$logs"/*.log; do
  if [ -s "$log" ]; then cat "$log"; fi
  if [ -e "$log.failed" ]; then
    echo "check-mingw: FAILED $(cat "$log.failed")" >&2
    failed=$((failed + 1))
  fi
done
if ((failed)); then
  echo "check-mingw: $failed of $count sources do not compile with $compiler" >&2
  exit 1
fi
echo "check-mingw: all $count sources compile with $compiler"
