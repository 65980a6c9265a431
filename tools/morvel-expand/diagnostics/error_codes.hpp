#pragma once

#include <string_view>

namespace morvel_expand {

/// rustc's explanation of the error code `code` (`E0765`), in Markdown, as its JSON
/// diagnostics give it; empty for a code the tool never reports.
std::string_view explanation(std::string_view code);

}  // namespace morvel_expand
