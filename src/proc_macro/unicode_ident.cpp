#include "src/proc_macro/unicode_ident.hpp"

#include <algorithm>
#include <iterator>

#include "src/proc_macro/slice.hpp"
#include "src/proc_macro/unicode_ident_tables.hpp"

namespace morvel_macros::proc_macro::detail {
namespace {

bool in_table(Slice<CodePointRange> table, char32_t c) {
  auto it = std::ranges::upper_bound(table, c, {}, &CodePointRange::first);
  return it != table.begin() && c <= std::prev(it)->last;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// ASCII is decided in code, since it is the hot path. The compiler knows a newer Unicode than
// the tables, so a character they hold no property of may be a letter it knows: it is taken
// for one rather than refused.
bool is_ident_start(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || c == '_';
  return in_table(kXidStart, c) || in_table(kUnassigned, c);
}

bool is_ident_continue(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_';
  return in_table(kXidContinue, c) || in_table(kUnassigned, c);
}

bool is_emoji(char32_t c) { return c >= 0x80 && in_table(kEmoji, c); }

}  // namespace morvel_macros::proc_macro::detail
