#!/usr/bin/env bash
# Runs cargo offline, with crates.io replaced by Debian's directory registry of packaged crate
# sources (the `cc` build-dependency comes from librust-cc-dev, scripts/install-deps.sh), for
# the project's scripts on machines without crates.io. A user's build needs none of this.
# Usage: scripts/cargo-offline.sh [+toolchain] <cargo arguments>
# Environment: CARGO_REGISTRY_DIR (default /usr/share/cargo/registry).
set -euo pipefail

toolchain=()
case ${1:-} in +*) toolchain=("$1"); shift ;; esac
exec cargo "${toolchain[@]}" --offline \
  --config 'source.crates-io.replace-with="debian-packages"' \
  --config "source.debian-packages.directory=\"${CARGO_REGISTRY_DIR:-/usr/share/cargo/registry}\"" \
  "$@"
