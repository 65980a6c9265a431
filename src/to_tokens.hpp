#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros {

using proc_macro::Delimiter;
using proc_macro::StaticText;
using proc_macro::TokenStream;
using proc_macro::TokenTree;

// Values that become exactly one tree. Numbers become unsuffixed literals, so the type in
// the generated code comes from the parameter that receives them; `bool` becomes the
// identifier `true` or `false`.
TokenTree into_token_tree(bool value);
TokenTree into_token_tree(std::int8_t value);
TokenTree into_token_tree(std::uint8_t value);
TokenTree into_token_tree(std::uint16_t value);
TokenTree into_token_tree(std::int32_t value);
TokenTree into_token_tree(std::uint32_t value);
TokenTree into_token_tree(proc_macro::Ident value);
TokenTree into_token_tree(proc_macro::Literal value);

/// A value that becomes exactly one tree.
template <typename T>
concept ToTokenTree = requires(T value) {
  { into_token_tree(std::move(value)) } -> std::same_as<TokenTree>;
};

/// Appends a stream's trees in order, without enclosing them.
void append_to(TokenStream value, TokenStream& out);

/// Every one-tree value appends that tree.
template <ToTokenTree T>
void append_to(T value, TokenStream& out) {
  out.push(into_token_tree(std::move(value)));
}

/// A value that becomes any number of trees.
template <typename T>
concept ToTokenStream = requires(T value, TokenStream& out) { append_to(std::move(value), out); };

template <ToTokenStream T>
TokenStream into_token_stream(T value) {
  TokenStream out;
  append_to(std::move(value), out);
  return out;
}

// Helpers that make an emitter read like the code it writes. Identifiers get the mixed-site
// span; punctuation and groups keep the call-site default.

/// An identifier or keyword.
void push_ident(TokenStream& out, std::string_view text);
/// An identifier or keyword spelled by static text, which the tree refers to.
void push_static_ident(TokenStream& out, StaticText text);
/// One punctuation character, `Alone`.
void push_punct(TokenStream& out, char ch);
/// `::`: a `Joint` colon and an `Alone` one.
void push_path_separator(TokenStream& out);
/// An absolute path: `::a::b::c`. The segments are referred to, not copied.
void push_path(TokenStream& out, std::initializer_list<StaticText> segments);

/// A group whose contents `fill(TokenStream&)` writes.
template <typename Fill>
void push_group(TokenStream& out, Delimiter delimiter, Fill&& fill) {
  TokenStream contents;
  std::forward<Fill>(fill)(contents);
  out.push(proc_macro::Group(delimiter, std::move(contents)));
}

/// An argument list, every argument followed by a comma: `(a, b,)`.
template <ToTokenStream... Args>
void push_arguments(TokenStream& out, Args... args) {
  push_group(out, Delimiter::Parenthesis, [&](TokenStream& list) {
    ((append_to(std::move(args), list), push_punct(list, ',')), ...);
  });
}

/// A call of an unchecked constructor in its own block: `unsafe { ::a::b(args,) }`.
template <ToTokenStream... Args>
void push_unsafe_call(TokenStream& out, std::initializer_list<StaticText> path,
                      Args... args) {
  push_static_ident(out, "unsafe");
  push_group(out, Delimiter::Brace, [&](TokenStream& body) {
    body.reserve(3 * path.size() + 1);
    push_path(body, path);
    push_arguments(body, std::move(args)...);
  });
}

}  // namespace morvel_macros
