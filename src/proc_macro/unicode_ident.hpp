#pragma once

namespace morvel_macros::proc_macro::detail {

/// Whether `c` may start an identifier: `_` or a character with the XID_Start property.
bool is_ident_start(char32_t c);
/// Whether `c` may continue an identifier: a character with the XID_Continue property.
bool is_ident_continue(char32_t c);

}  // namespace morvel_macros::proc_macro::detail
