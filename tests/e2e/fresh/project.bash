# Lays out, in DIR, a cargo project outside the repository that depends on the crate at CRATE
# (default: `repo`, the crate's root) and on the stand-in runtime by path, and runs
# tests/e2e/fresh/main.rs, which checks a value of each macro. Sourced.
fresh_sources=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
make_fresh_project() {
  local dir=$1 crate=${2:-$repo}
  mkdir -p "$dir/src"
  cp "$fresh_sources/main.rs" "$dir/src/main.rs"
  cat >"$dir/Cargo.toml" <<TOML
[package]
name = "fresh"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
morvel = { path = "$fresh_sources/../morvel" }
morvel_macros = { path = "$crate" }

[workspace]
TOML
}
