#pragma once

#include <string_view>

#include "src/proc_macro/slice.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros {

// The six macros. Each takes the tokens written between the invocation's delimiters and
// returns the tokens that replace the invocation: generated code on success, a
// `::core::compile_error!` invocation on any user error. They throw only `InternalError`.
proc_macro::TokenStream date(proc_macro::TokenStream input);
proc_macro::TokenStream datetime(proc_macro::TokenStream input);
proc_macro::TokenStream utc_datetime(proc_macro::TokenStream input);
proc_macro::TokenStream offset(proc_macro::TokenStream input);
proc_macro::TokenStream rede(proc_macro::TokenStream input);
// In the namespace of the description compiler, whose name it shares.
namespace format_description {
proc_macro::TokenStream format_description(proc_macro::TokenStream input);
}

class TokenCursor;
namespace proc_macro {
class TokenEncoder;
}

/// A macro by its registered name.
struct MacroEntry {
  std::string_view name;
  proc_macro::TokenStream (*expand)(proc_macro::TokenStream);
  /// The same expansion, of the trees ahead of a cursor, written straight into the bridge's
  /// byte encoding rather than built as a token stream first.
  void (*expand_into)(TokenCursor&, proc_macro::TokenEncoder&);
};

/// Every macro, in the order of the library's declaration table.
Slice<MacroEntry> macro_table();

}  // namespace morvel_macros
