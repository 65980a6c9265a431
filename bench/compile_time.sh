#!/usr/bin/env bash
# Reproduces every figure of bench/RESULTS.md. Steps (default: all of them, in this order):
#
#   expansion  rustc's macro-expansion pass (`cargo +nightly rustc -- -Z time-passes`,
#              `expand_crate`, CARGO_INCREMENTAL=0) on generated crates of N invocations:
#              - yardstick mix (`date!`/`rede!`/`offset!`): handwritten, floor, identity,
#                ideal, morvel
#              - literals mix (all five literal macros): handwritten, trivial, morvel
#              - descriptions mix (`format_description!`): handwritten, trivial, morvel
#   peer       the expansion pass on the yardstick mix for handwritten, ideal and morvel only:
#              more rounds in the same time, for the ratio to the lean macro (not in the
#              default steps; RUNS=21 bench/compile_time.sh peer)
#   check      whole-crate `cargo check`, incremental, yardstick mix: handwritten, identity,
#              ideal, morvel
#   cold       cold build of the macro crate alone (`cargo build`, dev, empty target
#              directory) against the ideal yardstick's, on all cores and with `-j 2`,
#              alternated; then a second build, which must compile nothing
#   core       the C++ core alone: bench/core_benchmark and bench/core_benchmark_memory
#              (Google Benchmark)
#
# Variants: `handwritten` has each expansion written out (by morvel-expand), `morvel` is this
# crate, `trivial` is bench/compile_time/trivial_macros (a fixed expansion per macro), and
# floor, identity, ideal are the yardstick crates of ../shared/baselines/compile-time/
# (override with YARDSTICKS=dir); without them the yardstick steps say so and are skipped.
# Every crate is measured as a copy in the work directory, so that edits to the tree during a
# run change nothing. Variants are alternated (A B C A B C ...) and medians are reported.
#
# Usage: bench/compile_time.sh [step...]
# Environment: N (default 10000), RUNS (default 11), COLD_RUNS (default 5), WORK (work
# directory, default build/bench/compile-time), YARDSTICKS.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# cargo, offline, with the build-dependency from Debian's registry.
cargo=$repo/scripts/cargo-offline.sh
count=${N:-10000}
runs=${RUNS:-11}
cold_runs=${COLD_RUNS:-5}
work=${WORK:-$repo/build/bench/compile-time}
yardsticks=${YARDSTICKS:-$repo/../shared/baselines/compile-time}
# The bench workspace, and the crates it measures (outside it: the yardsticks are workspace
# roots of their own).
ws=$work/ws
crates=$work/crates
steps=("$@")
if [ ${#steps[@]} -eq 0 ]; then steps=(expansion check cold core); fi

have_yardsticks=0
if [ -d "$yardsticks/ideal_macros" ] && [ -d "$yardsticks/floor_macros" ] &&
  [ -d "$yardsticks/identity_macros" ]; then
  have_yardsticks=1
  yardsticks=$(cd "$yardsticks" && pwd)
  echo "yardsticks: $yardsticks"
else
  echo "yardsticks: not found at $yardsticks; the comparisons against them are skipped"
fi

release=$repo/build/bench/release
cmake -S "$repo" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_BUILD_TESTS=OFF \
  -DMORVEL_BUILD_BENCHMARKS=ON >/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "$(free -g | awk '/^Mem:/ { print $2 " GB" }'), load $(cut -d' ' -f1-3 /proc/loadavg);" \
  "$(rustc --version); $(c++ --version | head -1)"

snapshot() {  # copies the crate's files to $1
  rm -rf "$1"
  mkdir -p "$1"
  cp -r "$repo/Cargo.toml" "$repo/build.rs" "$repo/bridge" "$repo/src" "$repo/morvel_core" "$1/"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Output token trees per invocation: the trees of each `let _vN = <expansion>;` of a
# handwritten crate, a group counted once.
output_trees() {
  python3 - "$1" <<'PY'
import re, sys
tree = re.compile(r'''b?"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])'|[A-Za-z_][A-Za-z0-9_]*|[0-9][0-9_]*(?:\.[0-9]+)?|\S''')
trees = lets = 0
for line in open(sys.argv[1]):
    m = re.match(r'\s*let _v\d+ = (.*);\s*$', line)
    if m:
        lets += 1
        trees += sum(1 for t in tree.findall(m.group(1)) if t not in ')]}')
print(f"{trees / lets:.1f}")
PY
}

# Runs `sample <suite> <variant>` (which prints seconds) RUNS times per variant, alternating,
# and prints the medians with the per-invocation cost over `handwritten`, the ratios to the
# variant named by $3, and the cost per output tree.
declare -A medians
measure() {
  local title=$1 suite=$2 peer=$3 variant run
  shift 3
  local variants=("$@")
  declare -A times=()
  for ((run = 0; run < runs; run++)); do
    for variant in "${variants[@]}"; do
      touch "$ws/${suite}_$variant/src/main.rs"
      times[$variant]+="$(sample "$suite" "$variant") "
    done
  done
  local trees=""
  if command -v python3 >/dev/null; then trees=$(output_trees "$ws/${suite}_handwritten/src/main.rs"); fi
  echo "$title, mix $suite, $count invocations${trees:+ of $trees output trees each}, median of $runs runs:"
  for variant in "${variants[@]}"; do
    medians[$variant]=$(echo "${times[$variant]}" | median)
  done
  local h=${medians[handwritten]}
  for variant in "${variants[@]}"; do
    awk -v v="$variant" -v m="${medians[$variant]}" -v h="$h" -v n="$count" -v t="${trees:-0}" \
      -v runs="${times[$variant]}" 'BEGIN {
        per = (m - h) / n * 1e6
        printf "  %-12s %7.3f s  %6.2f us/invocation over handwritten", v, m, per
        if (t > 0 && v != "handwritten") printf " (%.0f ns per output tree)", per / t * 1000
        printf "   runs: %s\n", runs
      }'
  done
  if [ -n "$peer" ] && [ -n "${medians[$peer]:-}" ]; then
    for variant in "${variants[@]}"; do
      [ "$variant" = "$peer" ] || [ "$variant" = handwritten ] && continue
      awk -v v="$variant" -v p="$peer" -v m="${medians[$variant]}" -v q="${medians[$peer]}" -v h="$h" \
        'BEGIN { printf "  %s / %s: %.2fx over handwritten, %.3fx whole\n", v, p, (m - h) / (q - h), m / q }'
    done
  fi
}

# Seconds rustc spends in the macro-expansion pass of a variant's crate.
expansion_pass() {
  "$cargo" +nightly rustc --quiet --manifest-path "$ws/Cargo.toml" -p "bench_$1_$2" \
    -- -Z time-passes 2>&1 | awk '$NF == "expand_crate" { sub(";", "", $2); print $2 }'
}

# Wall-clock seconds of `cargo check` of a variant's whole crate.
whole_check() {
  local start end
  start=$(date +%s.%N)
  "$cargo" check --quiet --manifest-path "$ws/Cargo.toml" -p "bench_$1_$2"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

# The bench workspace: a crate per suite and variant, all compiling the same main.rs but for
# the handwritten one, each naming its macro crate `macros`.
setup_workspace() {
  cmake --build "$release" --target morvel-expand >/dev/null
  rm -rf "$ws"
  mkdir -p "$ws" "$crates"
  snapshot "$crates/morvel_macros"
  if [ $have_yardsticks = 1 ]; then
    rm -rf "$crates/floor_macros" "$crates/identity_macros" "$crates/ideal_macros"
    cp -r "$yardsticks/floor_macros" "$yardsticks/identity_macros" "$yardsticks/ideal_macros" \
      "$crates/"
    chmod -R u+w "$crates"
  fi
  local members=() suite variant macros
  for suite in yardstick literals descriptions; do
    bash "$here/compile_time/generate.sh" "$count" "$suite" >"$ws/$suite.rs"
    for variant in handwritten morvel trivial floor identity ideal; do
      case $variant in
        handwritten) macros="" ;;
        morvel) macros="macros = { package = \"morvel_macros\", path = \"$crates/morvel_macros\" }" ;;
        trivial)
          [ $suite != yardstick ] || continue
          macros="macros = { package = \"trivial_macros\", path = \"$here/compile_time/trivial_macros\" }"
          ;;
        *)
          [ $have_yardsticks = 1 ] && [ $suite = yardstick ] || continue
          macros="macros = { package = \"${variant}_macros\", path = \"$crates/${variant}_macros\" }"
          ;;
      esac
      local dir=$ws/${suite}_$variant
      mkdir -p "$dir/src"
      members+=("\"${suite}_$variant\"")
      cat >"$dir/Cargo.toml" <<TOML
[package]
name = "bench_${suite}_$variant"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
morvel = { path = "$repo/tests/e2e/morvel" }
$macros
TOML
      if [ $variant = handwritten ]; then
        "$release/morvel-expand" --no-format "$ws/$suite.rs" >"$dir/src/main.rs"
      else
        { echo '#[allow(unused_imports)] use macros::*;'; cat "$ws/$suite.rs"; } >"$dir/src/main.rs"
      fi
    done
  done
  local IFS=,
  cat >"$ws/Cargo.toml" <<TOML
[workspace]
members = [${members[*]}]
resolver = "2"
TOML
}

step_expansion() {
  export CARGO_INCREMENTAL=0 CARGO_TARGET_DIR=$work/target-nightly
  if ! cargo +nightly --version >/dev/null 2>&1; then
    echo "expansion: no nightly toolchain (rustup toolchain install nightly); skipped"
    return
  fi
  # Dependencies first, and a check that every variant compiles.
  "$cargo" +nightly build --quiet --manifest-path "$ws/Cargo.toml" --workspace
  sample() { expansion_pass "$@"; }
  if [ $have_yardsticks = 1 ]; then
    measure "macro-expansion pass" yardstick ideal handwritten floor identity ideal morvel
  fi
  measure "macro-expansion pass" literals trivial handwritten trivial morvel
  measure "macro-expansion pass" descriptions trivial handwritten trivial morvel
  unset CARGO_INCREMENTAL CARGO_TARGET_DIR
}

step_peer() {
  export CARGO_INCREMENTAL=0 CARGO_TARGET_DIR=$work/target-nightly
  if [ $have_yardsticks = 0 ] || ! cargo +nightly --version >/dev/null 2>&1; then
    echo "peer: needs the yardsticks and a nightly toolchain; skipped"
    return
  fi
  "$cargo" +nightly build --quiet --manifest-path "$ws/Cargo.toml" --workspace
  sample() { expansion_pass "$@"; }
  measure "macro-expansion pass" yardstick ideal handwritten ideal morvel
  unset CARGO_INCREMENTAL CARGO_TARGET_DIR
}

step_check() {
  export CARGO_INCREMENTAL=1 CARGO_TARGET_DIR=$work/target-check
  "$cargo" check --quiet --manifest-path "$ws/Cargo.toml" --workspace
  sample() { whole_check "$@"; }
  if [ $have_yardsticks = 1 ]; then
    measure "cargo check (incremental), whole crate" yardstick ideal handwritten identity ideal morvel
  else
    measure "cargo check (incremental), whole crate" literals trivial handwritten trivial morvel
  fi
  unset CARGO_INCREMENTAL CARGO_TARGET_DIR
}

# Seconds of a cold `cargo build` of the crate in $1, with the cargo arguments that follow.
cold_build() {
  local dir=$1 start end
  shift
  rm -rf "$dir/target"
  start=$(date +%s.%N)
  if ! (cd "$dir" && "$cargo" build --quiet "$@"); then
    echo "compile_time.sh: the cold build in $dir failed" >&2
    return 1
  fi
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}

# The cold build of the macro crate against the lean pure-Rust yardstick's (ideal_macros), on
# all cores and with `-j 2`, the four builds alternated round by round.
step_cold() {
  local dir=$work/cold/morvel_macros ideal=$work/cold/ideal_macros run
  declare -A times=()
  snapshot "$dir"
  local variants=(morvel)
  if [ $have_yardsticks = 1 ]; then
    rm -rf "$ideal"
    cp -r "$yardsticks/ideal_macros" "$ideal"
    chmod -R u+w "$ideal"
    variants+=(ideal)
  fi
  for ((run = 0; run < cold_runs; run++)); do
    for jobs in all 2; do
      for variant in "${variants[@]}"; do
        local crate=$dir args=()
        [ $variant = morvel ] || crate=$ideal
        [ $jobs = all ] || args=(-j "$jobs")
        times[$variant-$jobs]+="$(cold_build "$crate" "${args[@]}") "
      done
    done
  done
  echo "cold build (cargo build, dev, empty target directory), median of $cold_runs alternated rounds:"
  for jobs in all 2; do
    local label="all cores" m i
    [ $jobs = all ] || label="-j $jobs"
    m=$(echo "${times[morvel-$jobs]}" | median)
    if [ $have_yardsticks = 1 ]; then
      i=$(echo "${times[ideal-$jobs]}" | median)
      awk -v l="$label" -v m="$m" -v i="$i" -v mr="${times[morvel-$jobs]}" -v ir="${times[ideal-$jobs]}" \
        'BEGIN { printf "  %-10s morvel %5.2f s  ideal %5.2f s  %4.1fx   (runs: %s/ %s)\n", l, m, i, m / i, mr, ir }'
    else
      echo "  $label  morvel $m s   (runs: ${times[morvel-$jobs]})"
    fi
  done
  local again
  again=$(cd "$dir" && "$cargo" build 2>&1)
  if grep -q Compiling <<<"$again"; then
    echo "  second build: rebuilt something:"
    echo "$again" | sed 's/^/    /'
  else
    echo "  second build: nothing rebuilt"
  fi
}

step_core() {
  cmake --build "$release" --target core_benchmark core_benchmark_memory >/dev/null
  "$release/bench/core_benchmark" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_filter=c_abi 2>&1 | grep -E "Benchmark|---|_median"
  "$release/bench/core_benchmark" --benchmark_filter=compile 2>&1 | grep -v '^\*\*\*'
  "$release/bench/core_benchmark_memory" 2>&1 | grep -v '^\*\*\*'
}

for step in "${steps[@]}"; do
  case $step in
    expansion | peer | check)
      [ -n "${setup_done:-}" ] || { setup_workspace; setup_done=1; }
      "step_$step"
      ;;
    cold | core) "step_$step" ;;
    *) echo "compile_time.sh: unknown step '$step'" >&2; exit 2 ;;
  esac
done
