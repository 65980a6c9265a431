#include "tools/morvel-expand/expand/description_error.hpp"

#include <algorithm>
#include <initializer_list>

#include "src/format_description/ast.hpp"
#include "src/format_description/format_item/component.hpp"
#include "src/format_description/format_item/item.hpp"
#include "src/format_description/lexer.hpp"
#include "src/format_description_macro.hpp"
#include "src/helpers/string_literal.hpp"
#include "tools/morvel-expand/expand/edit_distance.hpp"
#include "tools/morvel-expand/scan/literal_map.hpp"

namespace morvel_expand {
namespace {

namespace fd = morvel_macros::format_description;
using fd::format_item::ComponentWords;
using fd::format_item::KeyWords;
using morvel_macros::Expected;
using morvel_macros::proc_macro::ByteRange;

// The most valid words listed in a help line.
constexpr std::size_t kMaxListed = 6;

// The pieces joined; also spares g++ 12 its false -Wrestrict on `"..." + std::string`.
std::string concat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

std::string code(std::string_view word) { return concat({"`", word, "`"}); }

std::string_view as_text(fd::Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The component and modifier of the syntax tree at which an error of the item builder was
// raised: the one whose name, key or value has the error's span.
struct Place {
  const fd::ast::Item* component = nullptr;
  const fd::ast::Modifier* modifier = nullptr;
};

bool find_place(const std::vector<fd::ast::Item>& items, fd::Span span, Place& place);

bool find_place(const fd::ast::Item& item, fd::Span span, Place& place) {
  switch (item.kind) {
    case fd::ast::Item::Kind::Component:
      place.component = &item;
      if (item.value.span == span) return true;
      for (const fd::ast::Modifier& modifier : item.modifiers) {
        place.modifier = &modifier;
        if (modifier.key.span == span || modifier.value.span == span) return true;
      }
      return false;
    case fd::ast::Item::Kind::Optional:
    case fd::ast::Item::Kind::First:
      return std::ranges::any_of(item.nested_format_descriptions, [&](const auto& nested) {
        return find_place(nested.items, span, place);
      });
    case fd::ast::Item::Kind::Literal:
    case fd::ast::Item::Kind::EscapedBracket:
      break;
  }
  return false;
}

bool find_place(const std::vector<fd::ast::Item>& items, fd::Span span, Place& place) {
  return std::ranges::any_of(
      items, [&](const fd::ast::Item& item) { return find_place(item, span, place); });
}

struct FirstError {
  fd::Error error;
  /// The name of the component it concerns, and the key of its modifier, if any; both are
  /// borrowed from the description's bytes.
  std::optional<fd::Bytes> component;
  std::optional<fd::Bytes> key;
};

// The description's first error as the macro's pipeline finds it, pulling one top-level
// item at a time; the item's syntax tree is kept to tell where a lookup failed.
template <int Version>
std::optional<FirstError> first_error(fd::Bytes bytes, morvel_macros::proc_macro::Span span) {
  auto items = fd::ast::parse(fd::lexer::lex<Version>(bytes, span));
  while (morvel_macros::Optional<Expected<fd::ast::Item, fd::Error>> item = items.next()) {
    if (!*item) return FirstError{item->error(), std::nullopt, std::nullopt};
    const fd::ast::Item tree = **item;
    auto built = fd::format_item::Item::from_ast(std::move(**item));
    if (!built) {
      Place place;
      FirstError first{built.error(), std::nullopt, std::nullopt};
      if (find_place(tree, first.error.span, place)) {
        first.component = *place.component->value;
        if (place.modifier != nullptr) first.key = *place.modifier->key;
      }
      return first;
    }
  }
  return std::nullopt;
}

const ComponentWords* component_named(const std::vector<ComponentWords>& words, fd::Bytes name) {
  const auto found = std::ranges::find_if(
      words, [&](const ComponentWords& c) { return fd::eq_ignore_ascii_case(name, c.name); });
  return found == words.end() ? nullptr : &*found;
}

// The help for a misspelt `word` among the `valid` words of one place: "did you mean `w`?"
// for a close one; otherwise, when there are at most a few, "valid <what> are `a`, `b` and
// `c`" (with one: "the only valid <what_one> is `a`"); otherwise nothing.
std::optional<std::string> suggest_word(std::string_view word,
                                        std::span<const std::string_view> valid,
                                        std::string_view what, std::string_view what_one) {
  if (auto match = best_match(word, valid)) return concat({"did you mean ", code(*match), "?"});
  if (valid.empty() || valid.size() > kMaxListed) return std::nullopt;
  if (valid.size() == 1) return concat({"the only valid ", what_one, " is ", code(valid[0])});
  std::string list;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if (i > 0) list += i + 1 == valid.size() ? " and " : ", ";
    list += code(valid[i]);
  }
  return concat({"valid ", what, " are ", list});
}

std::vector<std::string> help_for(const FirstError& first, fd::Bytes bytes) {
  const fd::Span span = first.error.span;
  const fd::Bytes word = bytes.subspan(span.start.byte, span.end.byte - span.start.byte + 1);
  const std::vector<ComponentWords> words = fd::format_item::component_words();
  std::optional<std::string> help;
  if (first.error.message == "invalid component") {
    std::vector<std::string_view> names;
    for (const ComponentWords& component : words) names.push_back(component.name);
    help = suggest_word(as_text(word), names, "components", "component");
  } else if (first.component) {
    const ComponentWords* component = component_named(words, *first.component);
    if (component == nullptr) return {};
    const std::string of = concat({" of ", code(component->name)});
    if (first.error.message == "invalid modifier key") {
      std::vector<std::string_view> keys;
      for (const KeyWords& key : component->keys) keys.push_back(key.key);
      help = keys.empty()
                 ? concat({code(component->name), " takes no modifiers"})
                 : suggest_word(as_text(word), keys, concat({"keys", of}), concat({"key", of}));
    } else if (first.error.message == "invalid modifier value" && first.key) {
      const auto key = std::ranges::find_if(component->keys, [&](const KeyWords& k) {
        return fd::eq_ignore_ascii_case(*first.key, k.key);
      });
      if (key != component->keys.end() && !key->values.empty()) {
        const std::string of_key = concat({" of ", code(key->key)});
        help = suggest_word(as_text(word), key->values, concat({"values", of_key}),
                            concat({"value", of_key}));
      }
    }
  }
  if (!help) return {};
  return {*help};
}

}  // namespace

std::optional<DescriptionDetail> describe_description_error(
    const morvel_macros::proc_macro::TokenStream& arguments,
    const morvel_macros::proc_macro::SourceSpans& spans, std::string_view source,
    std::string_view message) {
  morvel_macros::TokenCursor cursor(arguments);
  const auto version = morvel_macros::parse_format_description_version(cursor);
  if (!version) return std::nullopt;
  const auto literal = morvel_macros::get_string_literal(cursor);
  if (!literal) return std::nullopt;
  const fd::Bytes bytes = literal->bytes;
  const auto first =
      *version == 2 ? first_error<2>(bytes, literal->span) : first_error<1>(bytes, literal->span);
  if (!first || first->error.message != message) return std::nullopt;

  const ByteRange whole = spans.range(literal->span);
  const auto map = map_literal(source.substr(whole.begin, whole.end - whole.begin));
  if (!map || map->sources.size() != bytes.size()) return std::nullopt;
  auto source_of = [&](std::uint32_t byte) {
    return byte < map->sources.size() ? map->sources[byte] : map->closing_quote;
  };
  const ByteRange start = source_of(first->error.span.start.byte);
  const ByteRange end =
      source_of(std::max(first->error.span.start.byte, first->error.span.end.byte));
  const bool has_word = first->error.span.end.byte < bytes.size();
  return DescriptionDetail{{whole.begin + start.begin, whole.begin + std::max(start.end, end.end)},
                           has_word ? help_for(*first, bytes) : std::vector<std::string>{}};
}

}  // namespace morvel_expand
