#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/morvel-expand/diagnostic.hpp"
#include "tools/morvel-expand/source_map.hpp"

namespace morvel_expand {

/// What expanding one source file gives.
struct FileExpansion {
  /// The source with every invocation replaced by the printed text of its expansion, all
  /// else byte for byte as it was; none when the source does not lex.
  std::optional<std::string> text;
  /// One diagnostic per failed invocation, in source order, or the one lex error.
  std::vector<Diagnostic> diagnostics;
};

/// Lexes `file`, runs every invocation of the library's macros through its entry point and
/// collects the failures: a `compile_error!` output at the spans it carries (a span that
/// is not in the file stands for the whole invocation) and an internal error at the
/// invocation.
FileExpansion expand_file(const SourceFile& file);

}  // namespace morvel_expand
