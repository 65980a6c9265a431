#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tools/morvel-expand/diagnostics/diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/source_map.hpp"

namespace morvel_expand {

/// The diagnostic as rustc prints it, ending in a blank line:
///
///     error: invalid component
///      --> src/main.rs:3:25
///       |
///     3 |     format_description!("[yeer]");
///       |                         ^^----^^
///       |                           |
///       |                           not a component name
///       |
///       = help: did you mean `year`?
///
/// Every line that a span touches is shown, with the lines between them when there is just
/// one, `...` for more; a span over several lines is drawn with bars in the margin, as rustc
/// draws it; lines too wide for the terminal (`terminal_width` columns, or rustc's default
/// when there is no terminal) are cut around the spans. `file` is only read when the
/// diagnostic has spans. With `colour`, the pieces carry rustc's ANSI colours.
std::string render(const Diagnostic& diagnostic, const SourceFile* file, bool colour,
                   std::optional<std::size_t> terminal_width = std::nullopt);

}  // namespace morvel_expand
