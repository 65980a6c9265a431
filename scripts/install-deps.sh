#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this machine lacks; with
# `--tool`, only what building the tool needs.
set -euo pipefail

tool_only=false
case ${1:-} in
  --tool) tool_only=true ;;
  '') ;;
  *)
    echo "usage: $0 [--tool]" >&2
    exit 2
    ;;
esac

needed=()
# Installed without the packages they recommend.
needed_bare=()
have() { command -v "$1" >/dev/null 2>&1; }
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have cmake || needed+=(cmake)
have ninja || needed+=(ninja-build)
have g++ || needed+=(g++)
# The tool reads Cargo manifests with toml++, a header-only library.
have_package libtomlplusplus-dev || needed+=(libtomlplusplus-dev)
if ! $tool_only; then
  have_package libgtest-dev || needed+=(libgtest-dev libgmock-dev)
  have_package libbenchmark-dev || needed+=(libbenchmark-dev)
  # The tool's zsh and fish completions are tried in those shells.
  have zsh || needed+=(zsh)
  have fish || needed+=(fish)
  # The crate's build-dependency `cc`, from Debian's registry (scripts/cargo-offline.sh); ccache
  # and clang 14 (a compiler below the minimum) for the compiler checks, tests/e2e/compilers.sh,
  # which also build with the matrix's g++ 11, clang 16 and clang 19 with libc++, below.
  have_package librust-cc-dev || needed+=(librust-cc-dev)
  have ccache || needed+=(ccache)
  have clang++-14 || needed+=(clang-14)
  # The fuzz targets and the ThreadSanitizer run: clang with libFuzzer and the sanitizer runtimes.
  have clang++-19 || needed+=(clang-19)
  have_package libfuzzer-19-dev || needed+=(libfuzzer-19-dev)
  have_package libclang-rt-19-dev || needed+=(libclang-rt-19-dev)
  # The compiler matrix: the oldest and the default g++, clang 16 with libstdc++, clang 19 with
  # libc++ (GoogleTest built from the sources of the googletest package there), and MinGW-w64
  # with Wine.
  have g++-11 || needed+=(g++-11)
  have g++-12 || needed+=(g++-12)
  have clang++-16 || needed+=(clang-16)
  have_package libc++-19-dev || needed+=(libc++-19-dev)
  have_package libc++abi-19-dev || needed+=(libc++abi-19-dev)
  have_package googletest || needed+=(googletest)
  have x86_64-w64-mingw32-g++-posix || needed+=(g++-mingw-w64-x86-64-posix)
  # Wine runs the MinGW-w64 build's programs: the 64-bit loader (wine64) and the `wine` command
  # (wine), without the desktop's worth of sound, video and graphics libraries they recommend.
  have_package wine64 || needed_bare+=(wine64)
  have wine || needed_bare+=(wine)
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
fi

if ((${#needed[@]} + ${#needed_bare[@]})); then
  echo "installing: ${needed[*]} ${needed_bare[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  if ((${#needed[@]})); then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${needed[@]}"
  fi
  if ((${#needed_bare[@]})); then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
      "${needed_bare[@]}"
  fi
fi

if ! $tool_only && { ! have cargo || ! have rustc; }; then
  echo "error: the end-to-end tests need Rust (cargo and rustc) on PATH" >&2
  exit 1
fi
