#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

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

/// Where emitters write trees: a `TokenStream`, or anything else that takes trees with
/// `push` and a stream's trees with `extend`, and whose groups are opened and closed around
/// their contents (`begin_group`, `end_group`): the encoder that writes an expansion straight
/// into the bridge's encoding (src/proc_macro/token_encoder.hpp).
template <typename Out>
concept TokenSink = std::same_as<Out, TokenStream> || requires(Out& out, Delimiter delimiter) {
  out.push(std::declval<const TokenTree&>());
  out.push(std::declval<const proc_macro::Ident&>());
  out.push(std::declval<const proc_macro::Punct&>());
  out.push(std::declval<const proc_macro::Literal&>());
  out.extend(std::declval<const TokenStream&>());
  out.begin_group(delimiter);
  out.end_group();
};

/// Appends a stream's trees in order, without enclosing them.
template <TokenSink Out>
void append_to(TokenStream value, Out& out) {
  out.extend(std::move(value));
}

/// Every one-tree value appends that tree. A sink that takes integers as they are gets
/// integers so: the unsuffixed literal it stands for, without its text being made and read.
template <ToTokenTree T, TokenSink Out>
void append_to(T value, Out& out) {
  if constexpr (std::integral<T> && !std::same_as<T, bool> &&
                requires { out.push_integer(std::int64_t{value}); }) {
    out.push_integer(std::int64_t{value});
  } else {
    out.push(into_token_tree(std::move(value)));
  }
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

// Helpers that make an emitter read like the code it writes, into any token sink.
// Identifiers get the mixed-site span; punctuation and groups keep the call-site default.

/// An identifier or keyword.
template <TokenSink Out>
void push_ident(Out& out, std::string_view text) {
  out.push(proc_macro::Ident(text, proc_macro::Span::mixed_site()));
}

/// An identifier or keyword spelled by static text, which the tree refers to. A sink that
/// takes such identifiers as they are gets them so, without a tree being made.
template <TokenSink Out>
void push_static_ident(Out& out, StaticText text) {
  if constexpr (requires { out.push_static_ident(text); }) {
    out.push_static_ident(text);
  } else {
    out.push(proc_macro::Ident::from_static(text, proc_macro::Span::mixed_site()));
  }
}

/// One punctuation character, `Alone`.
template <TokenSink Out>
void push_punct(Out& out, char ch) {
  out.push(proc_macro::Punct(ch, proc_macro::Spacing::Alone));
}

/// `::`: a `Joint` colon and an `Alone` one.
template <TokenSink Out>
void push_path_separator(Out& out) {
  out.push(proc_macro::Punct(':', proc_macro::Spacing::Joint));
  out.push(proc_macro::Punct(':', proc_macro::Spacing::Alone));
}

/// An absolute path: `::a::b::c`. The segments are referred to, not copied.
template <TokenSink Out>
void push_path(Out& out, std::initializer_list<StaticText> segments) {
  for (StaticText segment : segments) {
    push_path_separator(out);
    push_static_ident(out, segment);
  }
}

/// A group whose contents `fill(out)` writes, `out` being a new stream for a stream and the
/// sink itself otherwise.
template <TokenSink Out, typename Fill>
void push_group(Out& out, Delimiter delimiter, Fill&& fill) {
  if constexpr (std::same_as<Out, TokenStream>) {
    TokenStream contents;
    std::forward<Fill>(fill)(contents);
    out.push(proc_macro::Group(delimiter, std::move(contents)));
  } else {
    out.begin_group(delimiter);
    std::forward<Fill>(fill)(out);
    out.end_group();
  }
}

/// An argument list, every argument followed by a comma: `(a, b,)`.
template <TokenSink Out, ToTokenStream... Args>
void push_arguments(Out& out, Args... args) {
  push_group(out, Delimiter::Parenthesis, [&](auto& list) {
    ((append_to(std::move(args), list), push_punct(list, ',')), ...);
  });
}

/// A call of an unchecked constructor in its own block: `unsafe { ::a::b(args,) }`.
template <TokenSink Out, ToTokenStream... Args>
void push_unsafe_call(Out& out, std::initializer_list<StaticText> path, Args... args) {
  push_static_ident(out, "unsafe");
  push_group(out, Delimiter::Brace, [&](auto& body) {
    if constexpr (std::same_as<Out, TokenStream>) body.reserve(3 * path.size() + 1);
    push_path(body, path);
    push_arguments(body, std::move(args)...);
  });
}

}  // namespace morvel_macros
