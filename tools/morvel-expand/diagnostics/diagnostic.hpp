#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// How serious a message is; named as rustc names it.
enum class Level {
  Error,  ///< `error: ...`
  Help,   ///< `= help: ...`
  Note,   ///< `= note: ...`
  /// A closing line of a failed run, printed as it is (`For more information ...`).
  FailureNote,
};

/// The word rustc prints for `level`.
std::string_view level_name(Level level);

/// A range of the source that a diagnostic points at.
struct SpanLabel {
  morvel_macros::proc_macro::ByteRange range;
  /// A primary span is underlined with `^` and gives the ` --> ` position; a secondary one
  /// with `-`.
  bool primary = true;
  /// The text shown beside the underline, if any.
  std::optional<std::string> label;
};

/// A footer line under the snippet: `= help: <message>`.
struct SubDiagnostic {
  Level level;
  std::string message;
};

/// A change proposed with a message, shown under its snippet or, when short, beside the
/// underline.
using Suggestion = morvel_macros::proc_macro::LexSuggestion;

/// One message as the tool reports it.
struct Diagnostic {
  /// The text after `error: `.
  std::string message;
  /// The places it concerns, none for an error of no place; it is reported at the first of
  /// the primary ones in the file.
  std::vector<SpanLabel> spans;
  std::vector<SubDiagnostic> children;
  Level level = Level::Error;
  /// The macro whose invocation as a whole the error is reported at, for rustc's closing note
  /// "this error originates in the macro ..." (shown, but not a child in rustc's JSON).
  std::optional<std::string> originating_macro = std::nullopt;
  /// rustc's error code of the message (`E0765`), shown as `error[E0765]: ...`; empty for
  /// none.
  std::string_view code = {};
  /// Shown after the children, in rustc's JSON children of their own.
  std::vector<Suggestion> suggestions = {};
};

}  // namespace morvel_expand
