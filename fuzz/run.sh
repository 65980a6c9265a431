#!/usr/bin/env bash
# Runs a fuzz target over its committed inputs: fuzz/corpus/<target> and, once a target has
# any, fuzz/regressions/<target>.
#
#   run.sh replay BINARY TARGET              every input once, no fuzzing
#   run.sh smoke BINARY TARGET WORKDIR RUNS  a short fuzzing run from those inputs, seeded,
#                                            so it is the same run every time (libFuzzer)
set -euo pipefail
mode=$1 binary=$2 target=$3
here=$(cd "$(dirname "$0")" && pwd)

inputs=()
for dir in "$here/corpus/$target" "$here/regressions/$target"; do
  if [ -d "$dir" ]; then inputs+=("$dir"); fi
done

case $mode in
  replay)
    exec "$binary" -runs=0 "${inputs[@]}"
    ;;
  smoke)
    # New inputs go to a scratch corpus in the build tree, the first directory libFuzzer is
    # given; the committed ones are only read.
    work=$4/$target
    rm -rf "$work"
    mkdir -p "$work/corpus"
    exec "$binary" -seed=1 -runs="$5" -max_len=4096 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/corpus" "${inputs[@]}"
    ;;
  *)
    echo "usage: run.sh replay|smoke BINARY TARGET [WORKDIR RUNS]" >&2
    exit 2
    ;;
esac
