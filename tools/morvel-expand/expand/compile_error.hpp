#pragma once

#include <optional>
#include <string>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_expand {

/// A macro output that is `::core::compile_error!("<message>")`: the failure it reports.
struct CompileError {
  std::string message;
  /// Where the error begins (the span of the path) and ends (the span of the parentheses).
  morvel_macros::proc_macro::Span start;
  morvel_macros::proc_macro::Span end;
};

/// The failure an output reports, or nothing when the output is generated code.
std::optional<CompileError> as_compile_error(const morvel_macros::proc_macro::TokenStream& output);

}  // namespace morvel_expand
