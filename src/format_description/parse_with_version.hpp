#pragma once

#include <cstdint>
#include <vector>

#include "src/error.hpp"
#include "src/format_description/public/owned_format_item.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/slice.hpp"

namespace morvel_macros::format_description {

/// Compiles the decoded bytes of a description string literal into its top-level items, one
/// public item per top-level item (never wrapped in a compound). `version` is absent, 1 or 2;
/// absent reads as 1. The items are pulled one at a time through lexing, parsing and
/// validation, so the first top-level item that fails at any stage decides the error, which
/// is reported at `literal_span`, the whole string literal.
Result<std::vector<public_::OwnedFormatItem>> parse_with_version(
    Optional<std::uint8_t> version, Slice<std::uint8_t> bytes,
    proc_macro::Span literal_span);

}  // namespace morvel_macros::format_description
