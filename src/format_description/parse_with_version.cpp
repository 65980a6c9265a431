#include "src/format_description/parse_with_version.hpp"

#include "src/format_description/ast.hpp"
#include "src/format_description/format_item/item.hpp"
#include "src/format_description/format_item/to_public.hpp"
#include "src/format_description/lexer.hpp"

namespace morvel_macros::format_description {
namespace {

template <int Version>
Result<std::vector<public_::OwnedFormatItem>> compile(Bytes bytes, proc_macro::Span literal_span) {
  auto items = format_item::parse(ast::parse(lexer::lex<Version>(bytes, literal_span)));
  std::vector<public_::OwnedFormatItem> out;
  while (std::optional<std::expected<format_item::Item, Error>> item = items.next()) {
    if (!*item) return std::unexpected(item->error().to_macro_error());
    out.push_back(format_item::to_public(std::move(**item)));
  }
  return out;
}

}  // namespace

Result<std::vector<public_::OwnedFormatItem>> parse_with_version(
    std::optional<std::uint8_t> version, std::span<const std::uint8_t> bytes,
    proc_macro::Span literal_span) {
  if (version == 2) return compile<2>(bytes, literal_span);
  return compile<1>(bytes, literal_span);
}

}  // namespace morvel_macros::format_description
