#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the tool's end-to-end cases, the
# tests under the Rust compiler, the fuzz targets on their committed inputs, and the compiler
# matrix.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --workflow --preset release
# Again under AddressSanitizer and UndefinedBehaviorSanitizer (g++): the unit suite, the tool's
# cases and every fuzz input.
cmake --workflow --preset sanitize
# The tool's cases again under ThreadSanitizer (clang), which `--check` runs on worker threads.
cmake --workflow --preset thread-sanitizer
# The fuzz targets under libFuzzer (clang): every committed input once, then a short seeded run.
cmake --workflow --preset fuzz
# The tests under rustc and the unit suites with each C++ compiler and standard library of the
# matrix, every source compiled with MinGW-w64, and the Windows build run under Wine.
scripts/test-matrix.sh
