#!/usr/bin/env bash
# Compile time under rustc of one generated crate with N macro invocations, in three variants
# built side by side:
#   macros       the invocations, expanded by morvel_macros
#   handwritten  each invocation replaced by its expansion text (from morvel-expand)
#   trivial      the invocations, expanded by trivial_macros (a fixed expansion per macro)
# Each variant's crate is rebuilt RUNS times (alternating A B C A B C ...) with
# `cargo build` (dev profile, CARGO_INCREMENTAL=0; MODE=check for `cargo check`); the medians,
# their ratios and the per-invocation overhead are printed. When a nightly toolchain is
# installed, the macro-expansion pass alone (`-Z time-passes`, `expand_crate`) is measured the
# same way, which is far less noisy than the whole build.
#
# Usage: bench/compile_time.sh [path-to-morvel-expand]
# Environment: N (default 10000), RUNS (default 7), MODE (build | check), WORK (work dir).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
count=${N:-10000}
runs=${RUNS:-7}
mode=${MODE:-build}
work=${WORK:-$repo/build/bench/compile-time}

expand=${1:-}
if [ -z "$expand" ]; then
  cmake -S "$repo" -B "$repo/build/bench/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMORVEL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$repo/build/bench/release" --target morvel-expand >/dev/null
  expand=$repo/build/bench/release/morvel-expand
fi

# Short format descriptions join the mix once the core has the macro (until then the tool
# leaves the invocation as it is).
probe='format_description!("[year]")'
descriptions=0
if [ "$("$expand" -e "$probe" 2>/dev/null)" != "$probe" ]; then descriptions=1; fi

variants=(macros handwritten trivial)
mkdir -p "$work"
# The crate is measured as a snapshot, so that edits to the tree during a run change nothing.
rm -rf "$work/morvel_macros"
mkdir -p "$work/morvel_macros"
cp -r "$repo/Cargo.toml" "$repo/build.rs" "$repo/bridge" "$repo/src" "$work/morvel_macros/"
if [ -d "$repo/morvel_core" ]; then cp -r "$repo/morvel_core" "$work/morvel_macros/"; fi
cat >"$work/Cargo.toml" <<TOML
[workspace]
members = ["macros", "handwritten", "trivial"]
resolver = "2"
TOML
for variant in "${variants[@]}"; do
  mkdir -p "$work/$variant/src"
  case $variant in
    macros) macros="macros = { package = \"morvel_macros\", path = \"$work/morvel_macros\" }" ;;
    trivial) macros="macros = { package = \"trivial_macros\", path = \"$here/compile_time/trivial_macros\" }" ;;
    handwritten) macros="" ;;
  esac
  cat >"$work/$variant/Cargo.toml" <<TOML
[package]
name = "bench_$variant"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
morvel = { path = "$repo/tests/e2e/morvel" }
$macros
TOML
done

bash "$here/compile_time/generate.sh" "$count" "$descriptions" >"$work/body.rs"
for variant in macros trivial; do
  { echo '#[allow(unused_imports)] use macros::*;'; cat "$work/body.rs"; } >"$work/$variant/src/main.rs"
done
"$expand" "$work/body.rs" >"$work/handwritten/src/main.rs"

export CARGO_INCREMENTAL=0
export CARGO_TARGET_DIR=$work/target
manifest=$work/Cargo.toml

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs `sample <variant>` (which prints seconds) RUNS times per variant, alternating, and
# reports the medians under the title $1.
declare -A times medians
measure() {
  local title=$1 variant run
  times=()
  for ((run = 0; run < runs; run++)); do
    for variant in "${variants[@]}"; do
      touch "$work/$variant/src/main.rs"
      times[$variant]+="$(sample "$variant") "
    done
  done
  echo "$title, $count invocations (descriptions in the mix: $descriptions), median of $runs runs:"
  for variant in "${variants[@]}"; do
    medians[$variant]=$(echo "${times[$variant]}" | median)
    printf '  %-12s %6.3f s   (runs: %s)\n' "$variant" "${medians[$variant]}" "${times[$variant]}"
  done
  awk -v m="${medians[macros]}" -v h="${medians[handwritten]}" -v t="${medians[trivial]}" \
    -v n="$count" 'BEGIN {
      printf "  macros / handwritten = %.2f   macros / trivial = %.2f   trivial / handwritten = %.2f\n", m / h, m / t, t / h
      printf "  per invocation: %.1f us over handwritten, %.1f us over trivial\n", (m - h) / n * 1e6, (m - t) / n * 1e6
    }'
}

# Wall-clock seconds of the variant's whole crate.
whole_crate() {
  local start end
  start=$(date +%s.%N)
  cargo "$mode" --offline --quiet --manifest-path "$manifest" -p "bench_$1"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

# Seconds rustc spends in the macro-expansion pass of the variant's crate.
expansion_pass() {
  cargo +nightly rustc --offline --quiet --manifest-path "$manifest" -p "bench_$1" \
    -- -Z time-passes 2>&1 | awk '$NF == "expand_crate" { sub(";", "", $2); print $2 }'
}

# Dependencies first, and a check that all three variants compile.
cargo build --offline --quiet --manifest-path "$manifest" --workspace
sample() { whole_crate "$1"; }
measure "cargo $mode, whole crate"

if cargo +nightly --version >/dev/null 2>&1; then
  cargo +nightly build --offline --quiet --manifest-path "$manifest" --workspace
  sample() { expansion_pass "$1"; }
  measure "macro-expansion pass (nightly -Z time-passes)"
fi
