#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// What the tool can say about a `format_description!` error beyond the compiler's report
/// at the whole string literal.
struct DescriptionDetail {
  /// The bytes of the source that write the part of the description the error concerns.
  morvel_macros::proc_macro::ByteRange range;
  /// Suggestions: the word that was probably meant, or the words valid at that place.
  std::vector<std::string> help;
};

/// Compiles the description of a `format_description!` invocation again, keeping the
/// position of its first error inside the description, and maps that position back through
/// the string literal's escapes to `source`. `arguments` is the invocation's input, `message`
/// the error the macro reported; nothing when the error is not a description error, or is
/// not that one.
std::optional<DescriptionDetail> describe_description_error(
    const morvel_macros::proc_macro::TokenStream& arguments,
    const morvel_macros::proc_macro::SourceSpans& spans, std::string_view source,
    std::string_view message);

}  // namespace morvel_expand
