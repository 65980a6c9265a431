/*
 * Turns a single value into exactly one tree, the step append_to takes for such values unless the
 * sink accepts integers directly.
 */
#include "src/to_tokens.hpp"

namespace morvel_macros {

using proc_macro::Ident;
using proc_macro::Literal;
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
// The return moves the identifier into the tree, so it keeps the span it came with, unlike a bool,
// which gets the mixed-site one.
TokenTree into_token_tree(Ident value) { return value; }
TokenTree into_token_tree(Literal value) { return value; }

}  // namespace morvel_macros
