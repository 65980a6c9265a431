#include "src/error.hpp"

namespace morvel_macros {

using proc_macro::Delimiter;
using proc_macro::Group;
using proc_macro::Ident;
using proc_macro::Literal;
using proc_macro::Punct;
using proc_macro::Spacing;

Error::Error(MissingComponent e) : value_(Variant(std::move(e))) {}
Error::Error(InvalidComponent e) : value_(Variant(std::move(e))) {}
Error::Error(ExpectedString e) : value_(Variant(std::move(e))) {}
Error::Error(UnexpectedToken e) : value_(Variant(std::move(e))) {}
Error::Error(UnexpectedEndOfInput e) : value_(Variant(e)) {}
Error::Error(Message e) : value_(Variant(std::move(e))) {}
Error::Error(const Error& other) = default;
Error& Error::operator=(const Error& other) = default;
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

std::string Error::to_string() const {
  struct Visitor {
    std::string operator()(const MissingComponent& e) const {
      return "missing component: " + std::string(e.name);
    }
    std::string operator()(const InvalidComponent& e) const {
      return "invalid component: " + std::string(e.name) + " was " + e.value;
    }
    std::string operator()(const ExpectedString&) const { return "expected string literal"; }
    std::string operator()(const UnexpectedToken& e) const {
      return "unexpected token: " + e.tree.to_string();
    }
    std::string operator()(const UnexpectedEndOfInput&) const { return "unexpected end of input"; }
    std::string operator()(const Message& e) const { return e.message; }
  };
  return std::visit(Visitor{}, value());
}

Span Error::span_start() const {
  if (const auto* e = std::get_if<UnexpectedToken>(value_.get())) return e->tree.span();
  if (std::holds_alternative<UnexpectedEndOfInput>(value())) return Span::mixed_site();
  return std::visit(
      [](const auto& e) -> Span {
        if constexpr (requires { e.span_start; }) return e.span_start.value_or(Span::mixed_site());
        return Span::mixed_site();
      },
      value());
}

Span Error::span_end() const {
  if (const auto* e = std::get_if<UnexpectedToken>(value_.get())) return e->tree.span();
  if (std::holds_alternative<UnexpectedEndOfInput>(value())) return Span::mixed_site();
  return std::visit(
      [this](const auto& e) -> Span {
        if constexpr (requires { e.span_end; }) {
          if (e.span_end) return *e.span_end;
        }
        return span_start();
      },
      value());
}

TokenTree with_span(TokenTree tree, Span span) {
  tree.set_span(span);
  return tree;
}

TokenStream Error::to_compile_error() const {
  const Span start = span_start();
  const Span end = span_end();

  TokenStream message;
  message.push(with_span(Literal::string(to_string()), end));

  TokenStream out;
  out.push(with_span(Punct(':', Spacing::Joint), start));
  out.push(with_span(Punct(':', Spacing::Alone), start));
  out.push(Ident::from_static("core", start));
  out.push(with_span(Punct(':', Spacing::Joint), start));
  out.push(with_span(Punct(':', Spacing::Alone), start));
  out.push(Ident::from_static("compile_error", start));
  out.push(with_span(Punct('!', Spacing::Alone), start));
  out.push(with_span(Group(Delimiter::Parenthesis, std::move(message)), end));
  return out;
}

}  // namespace morvel_macros
