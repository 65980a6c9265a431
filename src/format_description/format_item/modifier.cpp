#include "src/format_description/format_item/modifier.hpp"

#include <charconv>

namespace morvel_macros::format_description::format_item {

Optional<std::size_t> find_word(Bytes value, Slice<std::string_view> words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (eq_ignore_ascii_case(value, words[i])) return i;
  }
  return kNone;
}

Expected<std::uint16_t, Error> parse_from_modifier_value(const Spanned<Bytes>& value) {
  Bytes digits = *value;
  if (!digits.empty() && digits.front() == '+') digits = digits.subspan(1);
  // Only ASCII digits pass, so a value that is not UTF-8 fails here too.
  // A loop, not <algorithm>: in C++20 that header costs each unity file including it a sixth
  // of its compile time.
  bool decimal = !digits.empty();
  for (const std::uint8_t b : digits) decimal = decimal && b >= '0' && b <= '9';
  std::uint32_t count = 0;
  if (decimal) {
    const auto* first = reinterpret_cast<const char*>(digits.data());
    const auto [end, ec] = std::from_chars(first, first + digits.size(), count);
    if (ec == std::errc() && count >= 1 && count <= 65535) return static_cast<std::uint16_t>(count);
  }
  return Unexpected(value.span.error(kInvalidModifierValue));
}

}  // namespace morvel_macros::format_description::format_item
