#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this machine lacks.
set -euo pipefail

needed=()
have() { command -v "$1" >/dev/null 2>&1; }
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have cmake || needed+=(cmake)
have ninja || needed+=(ninja-build)
have g++ || needed+=(g++)
have_package libgtest-dev || needed+=(libgtest-dev libgmock-dev)
have_package libbenchmark-dev || needed+=(libbenchmark-dev)
# The tool's zsh and fish completions are tried in those shells.
have zsh || needed+=(zsh)
have fish || needed+=(fish)
# The crate's build-dependency `cc`, from Debian's registry (scripts/cargo-offline.sh); ccache
# and clang 14 (a compiler below the minimum) for the compiler checks, tests/e2e/compilers.sh.
have_package librust-cc-dev || needed+=(librust-cc-dev)
have ccache || needed+=(ccache)
have clang++-14 || needed+=(clang-14)
# The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
have clang++-19 || needed+=(clang-19)
have_package libfuzzer-19-dev || needed+=(libfuzzer-19-dev)
have_package libclang-rt-19-dev || needed+=(libclang-rt-19-dev)
# The compiler matrix: the oldest and the default g++, clang 16 with libstdc++, clang 19 with
# libc++ (GoogleTest built from the sources of the googletest package there), and MinGW-w64.
have g++-11 || needed+=(g++-11)
have g++-12 || needed+=(g++-12)
have clang++-16 || needed+=(clang-16)
have_package libc++-19-dev || needed+=(libc++-19-dev)
have_package libc++abi-19-dev || needed+=(libc++abi-19-dev)
have_package googletest || needed+=(googletest)
have x86_64-w64-mingw32-g++-posix || needed+=(g++-mingw-w64-x86-64-posix)
# The Unicode Character Database, which the identifier tables are generated from and tested
# against.
have_package unicode-data || needed+=(unicode-data)
# Python 3 writes some of the tools' test inputs and compares the corpus verdicts.
have python3 || needed+=(python3)
# Debian's packaged crate sources, the real-code corpus that tests/tool/corpus.sh checks the
# tool on (with what they pull in).
while read -r package; do
  [[ -z $package || $package == '#'* ]] && continue
  have_package "$package" || needed+=("$package")
done <"$(dirname "$0")/../tests/corpus/packages.txt"

if ((${#needed[@]})); then
  echo "installing: ${needed[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${needed[@]}"
fi

if ! have cargo || ! have rustc; then
  echo "error: the end-to-end tests need Rust (cargo and rustc) on PATH" >&2
  exit 1
fi
