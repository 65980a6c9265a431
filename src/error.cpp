#include "src/error.hpp"

namespace morvel_macros {

using proc_macro::Delimiter;
using proc_macro::Group;
using proc_macro::Ident;
using proc_macro::Literal;
using proc_macro::Punct;
using proc_macro::Spacing;

// One optional per kind rather than a `std::variant`, whose generated copy, move and
// dispatch machinery cost this file more compile time than all the rest of it. Exactly one is
// engaged.
struct Error::Kinds {
  Optional<MissingComponent> missing_component;
  Optional<InvalidComponent> invalid_component;
  Optional<ExpectedString> expected_string;
  Optional<UnexpectedToken> unexpected_token;
  Optional<UnexpectedEndOfInput> unexpected_end_of_input;
  Optional<Message> message;
};

Error::Error(MissingComponent e) : kinds_(Kinds{}) {
  kinds_.get()->missing_component.emplace(std::move(e));
}
Error::Error(InvalidComponent e) : kinds_(Kinds{}) {
  kinds_.get()->invalid_component.emplace(std::move(e));
}
Error::Error(ExpectedString e) : kinds_(Kinds{}) { kinds_.get()->expected_string.emplace(e); }
Error::Error(UnexpectedToken e) : kinds_(Kinds{}) {
  kinds_.get()->unexpected_token.emplace(std::move(e));
}
Error::Error(UnexpectedEndOfInput e) : kinds_(Kinds{}) {
  kinds_.get()->unexpected_end_of_input.emplace(e);
}
Error::Error(Message e) : kinds_(Kinds{}) { kinds_.get()->message.emplace(std::move(e)); }
Error::Error(const Error& other) = default;
Error& Error::operator=(const Error& other) = default;
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

template <typename Kind>
const Kind* Error::get_if() const {
  const Kinds& kinds = *kinds_.get();
  const Optional<Kind>* kind = nullptr;
  if constexpr (std::same_as<Kind, MissingComponent>) kind = &kinds.missing_component;
  if constexpr (std::same_as<Kind, InvalidComponent>) kind = &kinds.invalid_component;
  if constexpr (std::same_as<Kind, ExpectedString>) kind = &kinds.expected_string;
  if constexpr (std::same_as<Kind, UnexpectedToken>) kind = &kinds.unexpected_token;
  if constexpr (std::same_as<Kind, UnexpectedEndOfInput>) kind = &kinds.unexpected_end_of_input;
  if constexpr (std::same_as<Kind, Message>) kind = &kinds.message;
  return kind->has_value() ? &**kind : nullptr;
}

template const MissingComponent* Error::get_if() const;
template const InvalidComponent* Error::get_if() const;
template const ExpectedString* Error::get_if() const;
template const UnexpectedToken* Error::get_if() const;
template const UnexpectedEndOfInput* Error::get_if() const;
template const Message* Error::get_if() const;

std::string Error::to_string() const {
  const Kinds& kinds = *kinds_.get();
  if (const auto& e = kinds.missing_component) return "missing component: " + std::string(e->name);
  if (const auto& e = kinds.invalid_component) {
    return "invalid component: " + std::string(e->name) + " was " + e->value;
  }
  if (kinds.expected_string) return "expected string literal";
  if (const auto& e = kinds.unexpected_token) return "unexpected token: " + e->tree.to_string();
  if (const auto& e = kinds.message) return e->message;
  return "unexpected end of input";
}

namespace {

// The spans an error was given: an unexpected token has the token's, the end of input none.
struct GivenSpans {
  Optional<Span> start;
  Optional<Span> end;
};

template <typename Kinds>
GivenSpans given_spans(const Kinds& kinds) {
  if (const auto& e = kinds.missing_component) return {e->span_start, e->span_end};
  if (const auto& e = kinds.invalid_component) return {e->span_start, e->span_end};
  if (const auto& e = kinds.expected_string) return {e->span_start, e->span_end};
  if (const auto& e = kinds.message) return {e->span_start, e->span_end};
  if (const auto& e = kinds.unexpected_token) return {e->tree.span(), e->tree.span()};
  return {};
}

}  // namespace

Span Error::span_start() const {
  return given_spans(*kinds_.get()).start.value_or(Span::mixed_site());
}

Span Error::span_end() const {
  const GivenSpans spans = given_spans(*kinds_.get());
  return spans.end.value_or(spans.start.value_or(Span::mixed_site()));
}

Error nested_too_deeply(Span group) { return Message{"groups nested too deeply", group, group}; }

TokenTree with_span(TokenTree tree, Span span) {
  tree.set_span(span);
  return tree;
}

TokenStream Error::to_compile_error() const {
  // Every token has mixed-site hygiene at the user's place. The path then resolves where the
  // macro crate is, in its edition: with the user's own spans, `::core` would be looked up by
  // the user crate's edition, and in edition 2015 it names no crate. And the compiler joins
  // the spans of the invocation into one only when they share their hygiene.
  const Span start = Span::mixed_site_at(span_start());
  const Span end = Span::mixed_site_at(span_end());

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
