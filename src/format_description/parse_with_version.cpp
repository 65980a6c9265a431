#include "src/format_description/parse_with_version.hpp"

#include <string>

#include "src/format_description/ast.hpp"
#include "src/format_description/format_item/item.hpp"
#include "src/format_description/format_item/to_public.hpp"
#include "src/format_description/lexer.hpp"

namespace morvel_macros::format_description {
namespace {

// The most room, in bytes per byte of the description, that the items' bound may reserve:
// what it holds beyond the items is never touched, but counts as memory held.
constexpr std::size_t kReservedPerByte = 4;

}  // namespace

// Defined where the compilation's first error leaves the description compiler, the one place
// that needs the macro-level errors.
morvel_macros::Error Error::to_macro_error() const {
  return Message{std::string(message), proc_span, proc_span};
}

Result<std::vector<public_::OwnedFormatItem>> parse_with_version(
    Optional<std::uint8_t> version, Slice<std::uint8_t> bytes,
    proc_macro::Span literal_span) {
  const int description_version = version == 2 ? 2 : 1;
  auto items = format_item::parse(ast::detail::Parser(
      lexer::detail::Lexed(lexer::detail::Lexer(description_version, bytes, literal_span)),
      description_version));
  std::vector<public_::OwnedFormatItem> out;
  // Room for every item at once: growing by doubling would hold up to three times as much.
  // The bound is taken where it costs little memory, as it does when literals and components
  // alternate; else the items are counted.
  const std::size_t at_most = lexer::top_level_items_at_most(description_version, bytes);
  out.reserve(at_most * sizeof(public_::OwnedFormatItem) <= kReservedPerByte * bytes.size()
                  ? at_most
                  : lexer::count_top_level_items(description_version, bytes));
  // One internal item at a time, each converted where its public item stays.
  format_item::Item item;
  Read read;
  while ((read = items.read(item)) == Read::Value) out.emplace_back(format_item::PublicItem{item});
  if (read == Read::Error) return Unexpected(items.error().to_macro_error());
  return out;
}

}  // namespace morvel_macros::format_description
