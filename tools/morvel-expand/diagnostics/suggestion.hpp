#pragma once

#include <cstddef>
#include <optional>

#include "tools/morvel-expand/diagnostics/diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/source_map.hpp"
#include "tools/morvel-expand/diagnostics/styled_buffer.hpp"

namespace morvel_expand {

/// The label by which rustc shows a message's one suggestion beside the underline, when the
/// suggestion is short and may stand there: `help: <message>: `<text>``.
std::optional<SpanLabel> inline_suggestion(const Diagnostic& diagnostic);

/// Draws a suggestion under the snippet as rustc does: `help: <message>`, then the line as
/// changed with `+` under added text and `~` under replaced text or, when the change removes
/// text, the old line as `-` and the new one as `+`. `width` is that of the line numbers. A
/// change over several lines is shown by its message alone.
void draw_suggestion(StyledBuffer& buffer, const Suggestion& suggestion, const SourceFile& file,
                     std::size_t width);

}  // namespace morvel_expand
