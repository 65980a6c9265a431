#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/proc_macro/edition.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros::proc_macro {

/// A range of bytes of a source text, `[begin, end)`.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(ByteRange, ByteRange) = default;
};

/// The span table of a host that reads source text: each host span is a byte range.
class SourceSpans {
 public:
  Span add(ByteRange range);
  /// The range of a host span; a call-site or mixed-site span has none.
  ByteRange range(Span span) const;

 private:
  std::vector<ByteRange> ranges_;
};

/// A place a `LexError` points at, as the compiler marks it.
struct LexLabel {
  ByteRange range;
  /// Underlined with `^` (the error's own place) rather than `-`.
  bool primary = false;
  /// The text beside the underline; empty for none.
  std::string text = {};
};

/// A change the compiler proposes with an error: each range of the source replaced by its
/// text.
struct LexSuggestion {
  std::string message;
  std::vector<std::pair<ByteRange, std::string>> parts;
  /// Shown as a snippet of its own, never as a label beside the underline.
  bool verbose = true;
  /// How sure the compiler is of it, as its JSON names that.
  std::string_view applicability = "MaybeIncorrect";
};

/// Source text the Rust lexer would reject, and where.
struct LexError {
  std::string message;
  /// Where the error is reported: the first of its primary places.
  ByteRange range;
  /// The compiler's error code of the message (`E0765`), or empty when it has none.
  std::string_view code = {};
  /// Every place the compiler marks, in the order it lists them; empty when `range` alone is
  /// marked, without a label.
  std::vector<LexLabel> labels = {};
  /// The compiler's `help:` lines under the snippet.
  std::vector<std::string> helps = {};
  /// Its `note:` lines, which it gives after the help lines.
  std::vector<std::string> notes = {};
  std::vector<LexSuggestion> suggestions = {};
};

/// The places of what the compiler reports only once a file has been read whole.
struct LateLexErrors {
  /// Identifiers with an emoji in them (`a👩`), lexed as identifiers.
  std::vector<ByteRange> emoji_identifiers;
  /// Lifetimes that start with a number (`'0a`), lexed as lifetimes.
  std::vector<ByteRange> numeric_lifetimes;
};

/// The most groups that may be open at once: past what the compiler takes (it overflows its
/// stack between 10,000 and 12,000 groups inside a macro call), so that every file it accepts
/// lexes. The lexer, the printer and the tool's walks do not recurse, but dropping trees does;
/// this bound leaves room for that in a debug build with sanitizers on an 8 MiB stack, which
/// overflows past about 25,000. Deeper nesting is a `LexError` at the opening delimiter that
/// goes past it.
inline constexpr std::size_t kMaxGroupDepth = 16384;

namespace detail {
/// Where the tokens of a file begin: after a byte order mark and a shebang line (`#!` at the
/// very start, unless what follows it, past whitespace and comments, is the `[` of an inner
/// attribute `#![...]`).
std::size_t tokens_begin(std::string_view source);
}  // namespace detail

/// Turns Rust source text into token trees as the compiler's lexer does: identifiers (raw
/// ones keep `r#`), lifetimes, punctuation with its spacing, every literal form kept as
/// written but for the CR of each CRLF line end, which the compiler drops before it lexes;
/// nested groups; comments, whitespace, a leading byte order mark and shebang line dropped.
/// Every tree's span is registered in `spans`, as the byte range of `source` it covers (a
/// group: from its opening to its closing delimiter), offset by `base_offset`. The rules
/// that differ between editions are those of `edition`.
///
/// Two faults the compiler reports only once the whole file has been read, after every other
/// error: with `late` given, they go there and the text is lexed on; without, an identifier
/// with emoji is an identifier and a lifetime that starts with a number a `LexError`.
Expected<TokenStream, LexError> lex(std::string_view source, SourceSpans& spans,
                                    std::size_t base_offset = 0,
                                    Edition edition = Edition::Rust2021,
                                    LateLexErrors* late = nullptr);

}  // namespace morvel_macros::proc_macro
