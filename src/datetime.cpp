#include "src/datetime.hpp"

#include "src/to_tokens.hpp"

namespace morvel_macros {
namespace {

// The offset parser's answer when the input ends right after the time: no offset written.
bool is_missing_sign(const Error& error) {
  const auto* missing = error.get_if<MissingComponent>();
  return missing != nullptr && missing->name == "sign";
}

}  // namespace

Result<void> expect_end(const TokenCursor& cursor) {
  if (const TokenTree* leftover = cursor.peek()) {
    return std::unexpected(UnexpectedToken{*leftover});
  }
  return {};
}

// datetime := date rede [ offset ]
Result<DateRede> DateRede::parse(TokenCursor& cursor) {
  auto date = Date::parse(cursor);
  if (!date) return std::unexpected(date.error());
  auto rede = Rede::parse(cursor);
  if (!rede) return std::unexpected(rede.error());

  std::optional<Offset> offset;
  // An offset cut short (`+`, `+1:`) is reported like any other malformed offset rather than
  // dropped: what the user wrote is never silently ignored.
  if (auto parsed = Offset::parse(cursor)) {
    offset = *parsed;
  } else if (!is_missing_sign(parsed.error())) {
    return std::unexpected(parsed.error());
  }

  if (auto end = expect_end(cursor); !end) return std::unexpected(end.error());
  return DateRede{*date, *rede, offset};
}

}  // namespace morvel_macros
