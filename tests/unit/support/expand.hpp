#pragma once

#include <string>
#include <string_view>

namespace morvel_macros::testing {

/// What a macro made of source text, in the terms a test asserts.
struct Outcome {
  /// True when the macro expanded; false when it produced a compile error.
  bool ok = false;
  /// The expansion as printed text, or the error message.
  std::string text;
  /// For an error: the source text that the start and end spans cover, from the start of
  /// the start span to the end of the end span; "<invocation>" for a mixed-site span.
  std::string covered;
};

/// Lexes `input` (the text between the macro's delimiters) and runs the macro `name` on it.
Outcome expand(std::string_view name, std::string_view input);

/// A top-level literal whose text is replaced after lexing, as another macro could make it.
struct LiteralRewrite {
  std::string_view from;
  std::string_view to;
};

/// Like `expand`, with each top-level literal whose text is `rewrite.from` changed to
/// `rewrite.to` (its span kept): for literals that source text cannot produce, such as `-5`.
Outcome expand(std::string_view name, std::string_view input, LiteralRewrite rewrite);

/// Like `expand`, with the input's trees in invisible groups, as `macro_rules!` fragments
/// reach a macro: each tree in a group in a group, all of them in one more, and an empty
/// group after that.
Outcome expand_in_invisible_groups(std::string_view name, std::string_view input);

}  // namespace morvel_macros::testing
