#pragma once

#include <string>
#include <string_view>

#include "src/proc_macro/boxed.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros {

using proc_macro::Span;
using proc_macro::TokenStream;
using proc_macro::TokenTree;

/// A required part of a literal is absent: "missing component: {name}".
struct MissingComponent {
  std::string_view name;
  Optional<Span> span_start;
  Optional<Span> span_end;
};

/// A part of a literal that does not read or is out of range: "invalid component: {name} was {value}".
struct InvalidComponent {
  std::string_view name;
  std::string value;
  Optional<Span> span_start;
  Optional<Span> span_end;
};

/// "expected string literal".
struct ExpectedString {
  Optional<Span> span_start;
  Optional<Span> span_end;
};

/// A tree where none of its kind belongs: "unexpected token: {the tree's text}".
struct UnexpectedToken {
  TokenTree tree;
};

/// The input ended where more was due: "unexpected end of input".
struct UnexpectedEndOfInput {};

/// A message given in full.
struct Message {
  std::string message;
  Optional<Span> span_start;
  Optional<Span> span_end;
};

/// The one error every macro reports. An absent start span stands for the invocation
/// (mixed site); an absent end span for the start span.
///
/// The kind of error is held on the heap: errors are rare and end an invocation, while every
/// `Result` of every parser moves and destroys one, so the error stays a pointer that those
/// can pass along without knowing its kinds.
class Error {
 public:
  Error(MissingComponent e);
  Error(InvalidComponent e);
  Error(ExpectedString e);
  Error(UnexpectedToken e);
  Error(UnexpectedEndOfInput e);
  Error(Message e);
  // Out of line, so that the files that pass errors along need not compile the kinds' copies
  // and destructors.
  Error(const Error& other);
  Error& operator=(const Error& other);
  Error(Error&& other) noexcept;
  Error& operator=(Error&& other) noexcept;
  ~Error();

  /// The error, when it is of kind `Kind` (one of the six above; each is compiled once, with
  /// the error).
  template <typename Kind>
  const Kind* get_if() const;

  /// The message, exactly as the compiler is to show it.
  std::string to_string() const;
  Span span_start() const;
  Span span_end() const;

  /// `::core::compile_error!("<message>")`, the path and `!` at the start span and the
  /// parenthesised message at the end span, so the diagnostic covers both. The names `core`
  /// and `compile_error` have mixed-site hygiene at the start span's place.
  TokenStream to_compile_error() const;

 private:
  struct Kinds;

  // Never empty but after a move.
  proc_macro::Boxed<Kinds> kinds_;
};

/// What every parser and helper returns: the value or the first error.
template <typename T>
using Result = Expected<T, Error>;

/// The error at a group of the input nested deeper than the bridge's encoding carries, which
/// no macro reads past: "groups nested too deeply".
Error nested_too_deeply(Span group);

/// Sets the span of a tree (for a group, of its delimiters) and returns the tree.
TokenTree with_span(TokenTree tree, Span span);

}  // namespace morvel_macros
