#include "src/format_description/public/component.hpp"

#include <utility>

namespace morvel_macros::format_description::public_ {
namespace {

// The name and the group of the modifier struct the component holds as its `I`th variant.
template <std::size_t I>
std::pair<std::string_view, TokenTree> modifiers_of(const Component& component) {
  const auto& modifiers = *std::get_if<I>(&component.value);
  return {modifiers.name, modifier::into_token_tree(modifiers)};
}

static_assert(std::variant_size_v<decltype(Component::value)> == 17, "one case per variant");

std::pair<std::string_view, TokenTree> modifiers_of(const Component& component) {
  switch (component.value.index()) {
    case 0: return modifiers_of<0>(component);
    case 1: return modifiers_of<1>(component);
    case 2: return modifiers_of<2>(component);
    case 3: return modifiers_of<3>(component);
    case 4: return modifiers_of<4>(component);
    case 5: return modifiers_of<5>(component);
    case 6: return modifiers_of<6>(component);
    case 7: return modifiers_of<7>(component);
    case 8: return modifiers_of<8>(component);
    case 9: return modifiers_of<9>(component);
    case 10: return modifiers_of<10>(component);
    case 11: return modifiers_of<11>(component);
    case 12: return modifiers_of<12>(component);
    case 13: return modifiers_of<13>(component);
    case 14: return modifiers_of<14>(component);
    case 15: return modifiers_of<15>(component);
    default: return modifiers_of<16>(component);
  }
}

}  // namespace

void append_to(Component component, TokenStream& out) {
  auto [name, modifiers] = modifiers_of(component);
  push_ident(out, "Component");
  push_path_separator(out);
  push_ident(out, name);
  TokenStream argument;
  argument.push(std::move(modifiers));
  out.push(proc_macro::Group(Delimiter::Parenthesis, std::move(argument)));
}

}  // namespace morvel_macros::format_description::public_
