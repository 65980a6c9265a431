#include "src/format_description/public/component.hpp"

#include <array>
#include <utility>

namespace morvel_macros::format_description::public_ {
namespace {

// The name and the group of the modifier struct the component holds as its `I`th variant.
template <std::size_t I>
std::pair<std::string_view, TokenTree> modifiers_of(const Component& component) {
  const auto& modifiers = *std::get_if<I>(&component.value);
  return {modifiers.name, modifier::into_token_tree(modifiers)};
}

// `modifiers_of<I>` for every variant, by variant number.
template <std::size_t... I>
constexpr auto modifiers_by_index(std::index_sequence<I...>) {
  return std::array{&modifiers_of<I>...};
}
constexpr auto kModifiersOf =
    modifiers_by_index(std::make_index_sequence<std::variant_size_v<decltype(Component::value)>>{});

}  // namespace

void append_to(Component component, TokenStream& out) {
  auto [name, modifiers] = kModifiersOf[component.value.index()](component);
  push_ident(out, "Component");
  push_path_separator(out);
  push_ident(out, name);
  TokenStream argument;
  argument.push(std::move(modifiers));
  out.push(proc_macro::Group(Delimiter::Parenthesis, std::move(argument)));
}

}  // namespace morvel_macros::format_description::public_
