#!/usr/bin/env bash
# Prints the folders of the real-code corpus, one a line: the crates of Debian's packaged
# sources that tests/corpus/crates.txt names (scripts/install-deps.sh installs them). Fails,
# naming what is missing, when one is not installed: the corpus is then not what its stored
# verdicts describe.
set -euo pipefail

registry=/usr/share/cargo/registry
list="$(dirname "$0")/../tests/corpus/crates.txt"

missing=()
while read -r crate; do
  [[ -z $crate || $crate == '#'* ]] && continue
  if [[ -d $registry/$crate ]]; then
    echo "$registry/$crate"
  else
    missing+=("$crate")
  fi
done <"$list"

if ((${#missing[@]})); then
  echo "error: ${#missing[@]} corpus crate(s) missing from $registry (run scripts/install-deps.sh): ${missing[*]}" >&2
  exit 1
fi
