#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/proc_macro/edition.hpp"
#include "tools/morvel-expand/diagnostics/diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/source_map.hpp"

namespace morvel_expand {

/// What expanding one source file gives.
struct FileExpansion {
  /// The source with every invocation replaced by the printed text of its expansion, all
  /// else byte for byte as it was; none when the source does not lex or it was not asked for.
  std::optional<std::string> text;
  /// One diagnostic per failed invocation, in source order, or the one lex error.
  std::vector<Diagnostic> diagnostics;
};

/// Finds the invocations of the library's macros in `file`, runs each through its entry
/// point and collects the failures: a `compile_error!` output at the spans it carries (a
/// span that is not in the file stands for the whole invocation), with what the tool can
/// add (the exact place inside a format description, a suggestion), and an internal error
/// at the invocation. A file that does not lex gives its first lex error and nothing else,
/// as rustc would refuse it. Only the invocations are lexed into token trees when a quick
/// scan of the file finds nothing unusual; otherwise the whole file is. `with_text` asks
/// for the expanded text; `edition` is the file's, whose lexer rules apply.
FileExpansion expand_file(
    const SourceFile& file, bool with_text,
    morvel_macros::proc_macro::Edition edition = morvel_macros::proc_macro::Edition::Rust2021);

}  // namespace morvel_expand
