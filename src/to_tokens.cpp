#include "src/to_tokens.hpp"

namespace morvel_macros {

using proc_macro::Ident;
using proc_macro::Literal;
using proc_macro::Punct;
using proc_macro::Spacing;
using proc_macro::Span;

TokenTree into_token_tree(bool value) {
  return value ? Ident::from_static("true", Span::mixed_site())
               : Ident::from_static("false", Span::mixed_site());
}
TokenTree into_token_tree(std::int8_t value) { return Literal::i8_unsuffixed(value); }
TokenTree into_token_tree(std::uint8_t value) { return Literal::u8_unsuffixed(value); }
TokenTree into_token_tree(std::uint16_t value) { return Literal::u16_unsuffixed(value); }
TokenTree into_token_tree(std::int32_t value) { return Literal::i32_unsuffixed(value); }
TokenTree into_token_tree(std::uint32_t value) { return Literal::u32_unsuffixed(value); }
TokenTree into_token_tree(Ident value) { return value; }
TokenTree into_token_tree(Literal value) { return value; }

void append_to(TokenStream value, TokenStream& out) { out.extend(std::move(value)); }

void push_ident(TokenStream& out, std::string_view text) {
  out.push(Ident(text, Span::mixed_site()));
}

void push_static_ident(TokenStream& out, StaticText text) {
  out.push(Ident::from_static(text, Span::mixed_site()));
}

void push_punct(TokenStream& out, char ch) { out.push(Punct(ch, Spacing::Alone)); }

void push_path_separator(TokenStream& out) {
  out.push(Punct(':', Spacing::Joint));
  out.push(Punct(':', Spacing::Alone));
}

void push_path(TokenStream& out, std::initializer_list<StaticText> segments) {
  for (StaticText segment : segments) {
    push_path_separator(out);
    push_static_ident(out, segment);
  }
}

}  // namespace morvel_macros
