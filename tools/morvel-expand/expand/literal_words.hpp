#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/lib.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// The word a literal macro probably meant where it found the identifier at `word` (bytes of
/// `source`) and failed with "unexpected token": one of the words the literal macros accept
/// (`UTC`, `utc`, `am`, `pm`, `AM`, `PM`, `W`) that is close to it (see `best_match`), or
/// `W 05` for `w05`. A word only
/// counts when the macro, given the input with that word in place, reads past it: it then
/// expands, or fails somewhere after the word. `arguments` is the range of the input between
/// the invocation's delimiters; the input is lexed by the rules of `edition`.
std::optional<std::string> suggest_literal_word(const morvel_macros::MacroEntry& macro,
                                                std::string_view source,
                                                morvel_macros::proc_macro::ByteRange arguments,
                                                morvel_macros::proc_macro::ByteRange word,
                                                morvel_macros::proc_macro::Edition edition);

}  // namespace morvel_expand
