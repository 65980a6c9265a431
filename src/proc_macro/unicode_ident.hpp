#pragma once

namespace morvel_macros::proc_macro::detail {

/// Whether `c` may start an identifier: `_`, a character with the XID_Start property, or a
/// character unassigned in the Unicode version of the tables (which a newer Unicode may make a
/// letter).
bool is_ident_start(char32_t c);
/// Whether `c` may continue an identifier: a character with the XID_Continue property, or an
/// unassigned one, as for `is_ident_start`.
bool is_ident_continue(char32_t c);
/// Whether `c` is a non-ASCII character with the Emoji property, which the compiler reads as
/// part of an identifier only to reject that identifier.
bool is_emoji(char32_t c);

}  // namespace morvel_macros::proc_macro::detail
