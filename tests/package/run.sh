#!/usr/bin/env bash
# The crate as cargo packages it: the file list holds nothing a build does not need, cargo
# packages it without a warning, a program outside the repository builds against the unpacked
# package (with the stand-in runtime of tests/e2e) and checks the values the macros built, and
# `cargo test` in the unpacked package compiles and runs every example of the docs (see
# doctests.py). Offline, with Debian's directory registry for the build-dependencies.
# Usage: run.sh [cargo-target-dir]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
if ! command -v cargo >/dev/null; then
  echo "package: 'cargo' not found: install Rust (rustup.rs) to run the package test" >&2
  exit 1
fi

cargo=("$repo/scripts/cargo-offline.sh")
export CARGO_TARGET_DIR=${1:-$repo/target/package-test}
mkdir -p "$CARGO_TARGET_DIR"
work=$(mktemp -d "$CARGO_TARGET_DIR/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

echo "== package contents"
"${cargo[@]}" package --manifest-path "$repo/Cargo.toml" --list --allow-dirty >"$work/list"
# Fuzz inputs, tests, benchmarks, the CMake build and the repository's README (the tool and
# the development commands) serve the repository, not a build of the crate.
if grep -E '^(fuzz|tests|bench)/|(^|/)CMake[^/]*$|\.cmake$|^README\.md$' "$work/list"; then
  fail "the package holds the files above, which no build of the crate needs"
fi
for file in Cargo.toml LICENSE-APACHE LICENSE-MIT bridge/README.md build.rs bridge/lib.rs \
  bridge/doc/runtime.rs; do
  grep -qx "$file" "$work/list" || fail "the package lacks $file"
done

# The build below is the package's verification, with the runtime the crate does not depend on.
rm -f "$CARGO_TARGET_DIR"/package/morvel_macros-*.crate
"${cargo[@]}" package --manifest-path "$repo/Cargo.toml" --no-verify --allow-dirty \
  2>"$work/package.log" || { cat "$work/package.log" >&2; fail "cargo package failed"; }
if grep -i '^warning' "$work/package.log"; then
  fail "cargo warns about the package (above)"
fi
crates=("$CARGO_TARGET_DIR"/package/morvel_macros-*.crate)
[ ${#crates[@]} -eq 1 ] || fail "expected one .crate file, found: ${crates[*]}"
tar -xzf "${crates[0]}" -C "$work"
unpacked=$work/morvel_macros
mv "$work"/morvel_macros-*/ "$unpacked"
grep -qx 'license = "MIT OR Apache-2.0"' "$unpacked/Cargo.toml" ||
  fail "the packaged manifest has no license"

echo "== a program built against the unpacked package"
# The e2e suite's fresh project, which checks a value of every macro, on the unpacked package.
source "$repo/tests/e2e/fresh/project.bash"
make_fresh_project "$work/program" "$unpacked"
sums() { (cd "$unpacked" && find . -type f -exec sha256sum {} + | sort); }
before=$(sums)
(cd "$work/program" && CARGO_TARGET_DIR="$work/target" "${cargo[@]}" run --quiet)
# A build writes to its own target directory only, never into the package.
[ "$(sums)" = "$before" ] || fail "building the package changed its files"

echo "== cargo test in the unpacked package"
# The doctests, with the stand-in runtime the package ships. One thread, and the compiler's
# output shown, so that each compile_fail example's error can be checked against its docs.
if ! (cd "$unpacked" && CARGO_TARGET_DIR="$work/target" \
  "${cargo[@]}" test -- --nocapture --test-threads=1) >"$work/test.log" 2>&1; then
  cat "$work/test.log" >&2
  fail "cargo test failed in the unpacked package"
fi
python3 "$here/doctests.py" "$work/test.log" "$unpacked" ||
  fail "the doctests did not run as the docs have them"
