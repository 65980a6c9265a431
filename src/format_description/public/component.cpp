#include "src/format_description/public/component.hpp"

namespace morvel_macros::format_description::public_ {

void append_to(Component component, TokenStream& out) {
  std::visit(
      [&](auto modifiers) {
        push_ident(out, "Component");
        push_path_separator(out);
        push_ident(out, decltype(modifiers)::name);
        push_group(out, Delimiter::Parenthesis,
                   [&](TokenStream& argument) { argument.push(into_token_tree(modifiers)); });
      },
      std::move(component.value));
}

}  // namespace morvel_macros::format_description::public_
