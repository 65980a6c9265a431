#pragma once

#include <string>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros::proc_macro {

/// Readable Rust text of a token stream, in one canonical layout so that tests compare
/// strings: `const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 61,) } }`.
std::string print(const TokenStream& stream);
std::string print(const TokenTree& tree);

}  // namespace morvel_macros::proc_macro
