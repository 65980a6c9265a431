#pragma once

#include <string>

#include "tools/morvel-expand/diagnostic.hpp"
#include "tools/morvel-expand/source_map.hpp"

namespace morvel_expand {

/// The diagnostic as rustc prints it, without colour, ending in a blank line:
///
///     error: invalid component: minute was 60
///      --> <expr>:1:10
///       |
///     1 | rede!(12:60)
///       |          ^^
///
/// The snippet shows the line where the range begins; a range that runs on to later lines
/// is underlined to the end of its first line. `file` is only read when the diagnostic has
/// a range.
std::string render(const Diagnostic& diagnostic, const SourceFile& file);

/// A diagnostic without a place: just its `error: ` line and the blank line after it.
std::string render(const Diagnostic& diagnostic);

}  // namespace morvel_expand
