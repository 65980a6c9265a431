#pragma once

#include <cstdint>

#include "src/error.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// Reads the optional `version = 1,` or `version = 2,` before a description. Takes nothing
/// unless the next tree is the identifier `version`; with no tree at all, fails with
/// "expected string literal".
Result<Optional<std::uint8_t>> parse_format_description_version(TokenCursor& cursor);

namespace format_description {

/// `format_description!` of the trees ahead of `cursor`: what the entry point of the same name
/// returns for them.
TokenStream expand(TokenCursor& cursor);

}  // namespace format_description

}  // namespace morvel_macros
