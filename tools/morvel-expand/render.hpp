#pragma once

#include <string>

#include "tools/morvel-expand/diagnostic.hpp"
#include "tools/morvel-expand/source_map.hpp"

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
/// draws it. `file` is only read when the diagnostic has spans. With `colour`, the pieces
/// carry rustc's ANSI colours.
std::string render(const Diagnostic& diagnostic, const SourceFile* file, bool colour);

}  // namespace morvel_expand
