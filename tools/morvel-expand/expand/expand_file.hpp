#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/morvel-expand/diagnostics/diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/source_map.hpp"

namespace morvel_expand {

/// The macros' names that a file's package defines with `macro_rules!` elsewhere.
using DefinedElsewhere = std::function<std::vector<std::string>()>;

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
/// for the expanded text.
///
/// Which calls are the library's is `MacroNames`' to say; `defined_elsewhere` gives the
/// macros' names that the file's package defines with `macro_rules!` in its other files, asked
/// only of a file with calls to check.
FileExpansion expand_file(const SourceFile& file, bool with_text,
                          const DefinedElsewhere& defined_elsewhere = {});

}  // namespace morvel_expand
