#!/usr/bin/env bash
# Throughput of `morvel-expand --check` over a corpus of real Rust code, on one worker and on
# every core, side by side with `cat` of the same files; then the cost of checking one small
# file, start-up included. Checks first that one worker and every core write the same thing,
# byte for byte, with the same exit status. The page cache is warmed first: this measures the
# tool, not the disk.
#
#   bench/check_throughput.sh                     # the tool of this tree, built in build/release
#   BEFORE=/path/to/morvel-expand bench/check_throughput.sh   # and another build beside it
#   CORPUS=dirs.txt RUNS=20 bench/check_throughput.sh         # directories one a line
#
# The corpus defaults to Debian's packaged crate sources (scripts/install-deps.sh installs
# them in /usr/share/cargo/registry), leaving out the crates of dates and times.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-10}
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset release >/dev/null
cmake --build build/release --target morvel-expand >/dev/null
tools=("$PWD/build/release/morvel-expand")
names=(now)
if [[ -n ${BEFORE:-} ]]; then
  tools=("$BEFORE" "${tools[@]}")
  names=(before "${names[@]}")
fi

if [[ -n ${CORPUS:-} ]]; then
  mapfile -t dirs <"$CORPUS"
else
  mapfile -t dirs < <(find /usr/share/cargo/registry -mindepth 1 -maxdepth 1 -type d |
    grep -vE '/(chrono|time|humantime|iana-time-zone)(-[^/]*)?$' | LC_ALL=C sort)
fi
if ((${#dirs[@]} == 0)); then
  echo "no corpus: install it with scripts/install-deps.sh, or name directories in CORPUS" >&2
  exit 1
fi

# The files the tool checks: `*.rs` below each directory, `target` and hidden ones left out.
find "${dirs[@]}" -mindepth 1 -type d \( -name target -o -name '.*' \) -prune -o \
  -name '*.rs' \( -type f -o -xtype f \) -print0 >"$work/files"
files=$(tr -cd '\0' <"$work/files" | wc -c)
bytes=$(xargs -0 cat <"$work/files" | wc -c)
xargs -0 cat <"$work/files" >/dev/null

# The same output on one worker and on all, and the same status.
for j in 1 "$jobs"; do
  set +e
  "${tools[-1]}" --check -j "$j" "${dirs[@]}" >"$work/out.$j" 2>&1
  echo "status $?" >>"$work/out.$j"
  set -e
done
if ! cmp -s "$work/out.1" "$work/out.$jobs"; then
  echo "-j 1 and -j $jobs differ:" >&2
  diff "$work/out.1" "$work/out.$jobs" | head -20 >&2
  exit 1
fi

# seconds COMMAND...: the median wall time of `runs` runs, after one to warm up.
seconds() {
  if command -v hyperfine >/dev/null; then
    hyperfine -N -i -w 1 -r "$runs" --export-csv "$work/time.csv" -- "$(printf '%q ' "$@")" \
      >/dev/null 2>&1
    awk -F, 'NR == 2 { print $4 }' "$work/time.csv"
  else
    local times=() start end
    "$@" >/dev/null 2>&1 || true
    for ((r = 0; r < runs; ++r)); do
      start=$(date +%s%N)
      "$@" >/dev/null 2>&1 || true
      end=$(date +%s%N)
      times+=("$(((end - start) / 1000))")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.6f\n", t[int((NR + 1) / 2)] / 1e6 }'
  fi
}
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%7.0f MB/s  (%.3f s)", b / s / 1e6, s }'; }

printf 'corpus: %d directories, %d files, %.1f MB; %d cores, -j %d; median of %d runs\n' \
  "${#dirs[@]}" "$files" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$(nproc)" "$jobs" "$runs"
printf '%-24s %-26s %s\n' "what" "throughput" "load (1, 5, 15 min)"
load() { uptime | sed 's/.*load average: //'; }
printf '%-24s %-26s %s\n' "cat" "$(rate "$(seconds xargs -0 -a "$work/files" cat)")" "$(load)"
for i in "${!tools[@]}"; do
  # A build from before `-j` checks on one thread only.
  if "${tools[$i]}" --help | grep -q -- '--jobs'; then
    for j in 1 "$jobs"; do
      printf '%-24s %-26s %s\n' "${names[$i]} -j $j" \
        "$(rate "$(seconds "${tools[$i]}" --check -j "$j" "${dirs[@]}")")" "$(load)"
    done
  else
    printf '%-24s %-26s %s\n' "${names[$i]} (one thread)" \
      "$(rate "$(seconds "${tools[$i]}" --check "${dirs[@]}")")" "$(load)"
  fi
done

# One small file, as an editor's save hook checks it: start-up, reading, checking, exit. A
# start-up takes a millisecond or two, which the load moves as much: the builds take turns,
# three rounds of `runs` runs each. Instructions, as callgrind counts them, do not move with
# the load.
printf 'fn main() {\n    let d = date!(2021-02-28);\n}\n' >"$work/small.rs"
runs=$((runs * 20))
declare -A small
for round in 1 2 3; do
  for i in "${!tools[@]}"; do
    small[$i]+=$(awk -v s="$(seconds "${tools[$i]}" --check "$work/small.rs")" \
      'BEGIN { printf " %.2f", s * 1000 }')
  done
done
for i in "${!tools[@]}"; do
  instructions=
  if command -v valgrind >/dev/null; then
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      "${tools[$i]}" --check "$work/small.rs" 2>&1 | sed -n 's/.*Collected : //p')
    instructions=", ${instructions} instructions"
  fi
  printf '%-24s%s ms (three rounds)%s  %s\n' "${names[$i]} one small file" "${small[$i]}" \
    "$instructions" "$(load)"
done
