# Lays out, in DIR, a cargo project outside the repository that depends on the crate and the
# stand-in runtime by path and runs tests/e2e/fresh/main.rs, which checks a value of each
# macro. Sourced; needs `here` (tests/e2e) and `repo` (the crate's root).
make_fresh_project() {
  local dir=$1
  mkdir -p "$dir/src"
  cp "$here/fresh/main.rs" "$dir/src/main.rs"
  cat >"$dir/Cargo.toml" <<TOML
[package]
name = "fresh"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
morvel = { path = "$here/morvel" }
morvel_macros = { path = "$repo" }

[workspace]
TOML
}
