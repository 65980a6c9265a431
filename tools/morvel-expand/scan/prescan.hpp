#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "src/lib.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// Where a call of one of the library's macros is, in byte offsets of the source.
struct CandidateInvocation {
  const morvel_macros::MacroEntry* macro;
  /// The first byte of the path: its leading `::`, its first segment or the name itself.
  std::size_t path_begin;
  /// The first byte of the macro's name.
  std::size_t name_begin;
  /// One past the closing delimiter of the arguments.
  std::size_t end;
};

/// What the scan of a source finds.
struct Prescan {
  /// The candidate invocations, in source order.
  std::vector<CandidateInvocation> invocations;
  /// Every `use` item outside them, from `use` to its `;`: what the file imports decides which
  /// candidates call the library's macros.
  std::vector<morvel_macros::proc_macro::ByteRange> uses;
};

/// Finds the invocations that `find_invocations` would find in the token trees of `source`,
/// in source order, without building any trees: comments, literals and delimiters are
/// skipped over, and only the shape `path ! (...)` is recognised. Literals are read with the
/// source lexer's own readers, so the scan accepts no text that the lexer rejects.
///
/// Answers nothing when the text holds anything the scan does not vouch for: a lex error of
/// any kind or an unusual form (a non-ASCII token, `:::`). The caller then lexes the whole
/// text, which gives the exact error or the trees. The scan keeps no trees, so it takes
/// nesting of any depth.
std::optional<Prescan> prescan(std::string_view source);

}  // namespace morvel_expand
