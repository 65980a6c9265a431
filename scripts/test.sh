#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the tool's end-to-end cases and the
# tests under the Rust compiler.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --workflow --preset release
