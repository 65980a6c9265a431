#pragma once

#include "fuzz/byte_source.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_fuzz {

/// Token trees such as a host hands to a literal macro, chosen by `source` so that they
/// reach deep into the literal grammars: integer literals of every width and text form
/// (leading zeros, `_`, suffixes, radix prefixes, far too many digits), floats with
/// fractions and exponents, literals carrying their own minus sign as another macro can
/// make them, `:` `-` `+` and other punctuation, `W`, `am`/`pm`, `UTC` in their spellings,
/// strings and characters, groups, and whole date, time and offset shapes with values near
/// their limits. A length byte followed by text adds the trees the source lexer makes of
/// that text, so that a seed reads as source.
morvel_macros::proc_macro::TokenStream generate_tokens(ByteSource& source);

}  // namespace morvel_fuzz
