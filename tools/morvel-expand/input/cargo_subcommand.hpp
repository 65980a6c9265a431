#pragma once

#include <span>
#include <string>
#include <string_view>

#include "src/proc_macro/expected.hpp"

namespace morvel_expand {

/// Whether the program runs as `cargo morvel-expand`: cargo runs `cargo-morvel-expand`
/// found on `PATH` with the subcommand's name, `morvel-expand`, as its first argument.
/// `args` is the whole command line, the program's name first.
bool is_cargo_subcommand(std::span<const std::string_view> args);

/// The directory of the package around the current directory, the nearest one upwards that
/// holds a `Cargo.toml`, as a path from the current directory (`.`, `..`, `../..`); or the
/// error, in cargo's words, when there is none.
morvel_macros::Expected<std::string, std::string> find_package_directory();

}  // namespace morvel_expand
