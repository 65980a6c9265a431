#pragma once

#include "src/error.hpp"
#include "src/helpers/string.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// Takes the rest of the input, which must be exactly one string literal (string, raw string,
/// byte string or raw byte string), and returns its span and decoded bytes. A second tree is
/// reported as "unexpected token", whatever the first is; no tree, a tree that is not a
/// literal, or a literal of another kind as "expected string literal".
Result<string::StringLiteral> get_string_literal(TokenCursor& cursor);

}  // namespace morvel_macros
