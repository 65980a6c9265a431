#!/usr/bin/env bash
# The end-to-end suite under the real compiler: run-pass programs, compile-fail cases checked
# against rustc's JSON diagnostics, and a fresh project outside the repository that depends on
# the crate by path. Offline. Usage: run.sh [cargo-target-dir]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
for tool in cargo rustc; do
  if ! command -v "$tool" >/dev/null; then
    echo "e2e: '$tool' not found: install Rust (rustup.rs) to run the end-to-end suite" >&2
    exit 1
  fi
done

# cargo, offline, with the build-dependency from Debian's registry.
cargo=$repo/scripts/cargo-offline.sh
export CARGO_TARGET_DIR=${1:-$repo/target/e2e}
manifest=$here/Cargo.toml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== run-pass"
"$cargo" test --manifest-path "$manifest" -p run_pass -p edition2015

echo "== compile-fail"
"$cargo" build --manifest-path "$manifest" -p run_pass \
  --message-format=json >"$work/artifacts.json"
"$cargo" run --quiet --manifest-path "$manifest" -p compile_fail -- \
  "$work/artifacts.json" "$work"

echo "== fresh project outside the repository"
source "$here/fresh/project.bash"
make_fresh_project "$work/fresh"
(cd "$work/fresh" && CARGO_TARGET_DIR="$work/fresh/target" "$cargo" run --quiet)
