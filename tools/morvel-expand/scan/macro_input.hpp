#pragma once

#include <string>
#include <string_view>

#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_expand {

/// The text rustc's `to_string` gives `group`, a group lexed from `source`: its tokens as
/// rustc's pretty printer writes them, a space between two tokens only where the source has
/// whitespace or a comment between them and rustc's spacing rules allow one (`(1-2)`,
/// `(1 - 2)`, `(x.y)` for `(x . y)`, `(f(3))` for `(f (3))`), lines broken where rustc breaks
/// them, at 78 columns.
std::string group_text(const morvel_macros::proc_macro::Group& group,
                       const morvel_macros::proc_macro::SourceSpans& spans,
                       std::string_view source);

/// A macro's input as rustc hands it over: a copy of `arguments`, each group at its top level
/// carrying `group_text` as the host's text of it, which is what the macros quote in their
/// messages. The copy is made without recursion, so that deep nesting costs no call stack.
morvel_macros::proc_macro::TokenStream macro_input(
    const morvel_macros::proc_macro::TokenStream& arguments,
    const morvel_macros::proc_macro::SourceSpans& spans, std::string_view source);

}  // namespace morvel_expand
