/*
 * Expands a format description macro call into tokens for a constant slice of format items. One
 * cursor runs through the whole expansion: the optional version argument is read first, then the
 * string literal, so each step relies on where the one before left the cursor. The literal's bytes
 * and span then go to the parser, and the items it returns are wrapped in a const block. The first
 * failure ends the expansion, and its compile error tokens are returned in place of the block.
 */
#include "src/format_description_macro.hpp"

#include "src/format_description/parse_with_version.hpp"
#include "src/helpers/input.hpp"
#include "src/helpers/string_literal.hpp"
#include "src/lib.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros {
namespace {

using format_description::public_::OwnedFormatItem;

// `const { use ::morvel::format_description::{*, modifier::*}; &[ITEM, ...,] as
// &[BorrowedFormatItem] }`
TokenStream output_block(std::vector<OwnedFormatItem> items) {
  TokenStream out;
  push_ident(out, "const");
  // The glob imports stay inside this block, so they add no names to the code around the macro
  // call.
  push_group(out, Delimiter::Brace, [&](TokenStream& block) {
    push_ident(block, "use");
    push_path(block, {"morvel", "format_description"});
    push_path_separator(block);
    push_group(block, Delimiter::Brace, [](TokenStream& names) {
      push_punct(names, '*');
      push_punct(names, ',');
      push_ident(names, "modifier");
      push_path_separator(names);
      push_punct(names, '*');
    });
    push_punct(block, ';');
    push_punct(block, '&');
    push_group(block, Delimiter::Bracket, [&](TokenStream& elements) {
      for (OwnedFormatItem& item : items) {
        // An item can be moved but not copied, so the vector, owned by this function, is left
        // holding moved-from items.
        append_to(std::move(item), elements);
        push_punct(elements, ',');
      }
    });
    // The cast fixes the element type, which `&[]` alone would leave open when there are no items.
    push_ident(block, "as");
    push_punct(block, '&');
    push_group(block, Delimiter::Bracket,
               [](TokenStream& type) { push_ident(type, "BorrowedFormatItem"); });
  });
  return out;
}

Error message_at(std::string_view text, const TokenTree* tree) {
  if (tree == nullptr) return Message{std::string(text), kNone, kNone};
  return Message{std::string(text), tree->span(), tree->span()};
}

}  // namespace

// version-argument := [ "version" "=" ( "1" | "2" ) "," ]
Result<Optional<std::uint8_t>> parse_format_description_version(TokenCursor& cursor) {
  const TokenTree* first = cursor.peek();
  if (first == nullptr) return Unexpected(ExpectedString{});
  const proc_macro::Ident* keyword = first->ident();
  if (keyword == nullptr || keyword->text() != "version") return Optional<std::uint8_t>();
  // Past this point a malformed argument is an error, no longer an absent version.
  cursor.next();

  const TokenTree* equals = cursor.peek();
  const proc_macro::Punct* punct = equals != nullptr ? equals->punct() : nullptr;
  if (punct == nullptr || *punct != '=') return Unexpected(message_at("expected `=`", equals));
  cursor.next();

  const Optional<TokenTree> value = cursor.next();
  // Points into `value`, which must therefore outlive both error paths below.
  const TokenTree* value_tree = value ? &*value : nullptr;
  const proc_macro::Literal* literal = value ? value->literal() : nullptr;
  if (literal == nullptr) return Unexpected(message_at("expected 1 or 2", value_tree));
  std::uint8_t version;
  // Compared as text, not as a number: `0x1` is rejected although it equals 1.
  if (literal->text() == "1") {
    version = 1;
  } else if (literal->text() == "2") {
    version = 2;
  } else {
    return Unexpected(message_at("invalid format description version", value_tree));
  }

  // The comma is required, so `version = 2` with nothing after it fails here, before a string
  // literal is looked for.
  if (Result<Span> comma = consume_punct(',', cursor); !comma) {
    return Unexpected(comma.error());
  }
  return version;
}

namespace format_description {

TokenStream format_description(TokenStream input) {
  TokenCursor cursor(std::move(input));
  return expand(cursor);
}

TokenStream expand(TokenCursor& cursor) {
  if (const Optional<proc_macro::Span> group = cursor.too_deep_group()) {
    return nested_too_deeply(*group).to_compile_error();
  }
  const Result<Optional<std::uint8_t>> version = parse_format_description_version(cursor);
  if (!version) return version.error().to_compile_error();
  const Result<string::StringLiteral> literal = get_string_literal(cursor);
  if (!literal) return literal.error().to_compile_error();
  // The version is handed on still optional; an absent one is not replaced by a default here.
  Result<std::vector<OwnedFormatItem>> items =
      parse_with_version(*version, literal->bytes, literal->span);
  if (!items) return items.error().to_compile_error();
  return output_block(std::move(*items));
}

}  // namespace format_description
}  // namespace morvel_macros
