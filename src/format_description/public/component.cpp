/*
 * Writes a component as a call of its variant, with the modifiers as the argument.
 */
#include "src/format_description/public/component.hpp"

#include <string_view>
#include <utility>

namespace morvel_macros::format_description::public_ {

void append_to(Component component, TokenStream& out) {
  TokenStream argument;
  // One visit does both jobs: it fills `argument` and returns the name, which is pushed first.
  const std::string_view name = component.value.visit([&](const auto& modifiers) {
    argument.push(modifier::into_token_tree(modifiers));
    return modifiers.name;
  });
  push_ident(out, "Component");
  push_path_separator(out);
  push_ident(out, name);
  out.push(proc_macro::Group(Delimiter::Parenthesis, std::move(argument)));
}

}  // namespace morvel_macros::format_description::public_
