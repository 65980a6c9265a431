#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "src/proc_macro/optional.hpp"

namespace morvel_macros::proc_macro {

/// A Rust edition: the lexer's rules for reserved prefixes, C strings, raw lifetimes and
/// guarded strings depend on it.
enum class Edition {
  Rust2015,
  Rust2018,
  Rust2021,
  Rust2024,
};

/// Every edition, oldest first, with the name a manifest or `--edition` gives it.
inline constexpr std::array<std::pair<Edition, std::string_view>, 4> kEditions = {{
    {Edition::Rust2015, "2015"},
    {Edition::Rust2018, "2018"},
    {Edition::Rust2021, "2021"},
    {Edition::Rust2024, "2024"},
}};

/// The edition named `name` (`"2018"`), if there is one.
constexpr Optional<Edition> edition_named(std::string_view name) {
  for (const auto& [edition, edition_name] : kEditions) {
    if (edition_name == name) return edition;
  }
  return kNone;
}

/// The name of `edition`: `"2018"`.
constexpr std::string_view edition_name(Edition edition) {
  return kEditions[static_cast<std::size_t>(edition)].second;
}

}  // namespace morvel_macros::proc_macro
