#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "src/lib.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// A call of one of the library's macros in a source file.
struct Invocation {
  const morvel_macros::MacroEntry* macro;
  /// The delimited group after `name!`; its trees are the macro's input.
  const morvel_macros::proc_macro::Group* arguments;
  /// The whole invocation, from the start of its path to its closing delimiter.
  morvel_macros::proc_macro::ByteRange range;
  /// The path, from its start to the end of the macro's name.
  morvel_macros::proc_macro::ByteRange path;
};

class MacroNames;

/// Whether `tree` is the punctuation character `ch`.
bool is_punct(const morvel_macros::proc_macro::TokenTree& tree, char ch);

/// Whether `trees[first]` and the tree after it are a path separator, `::`.
bool is_path_separator(std::span<const morvel_macros::proc_macro::TokenTree> trees,
                       std::size_t first);

/// The library's macro registered as `name` (`r#name` names it too), or none.
const morvel_macros::MacroEntry* macro_named(std::string_view name);

/// Whether `name` is a keyword that ends a path when it stands before `::`
/// (`return ::morvel::date!(...)`). `crate`, `self`, `super` and `Self` are not: they begin
/// paths.
bool is_keyword(std::string_view name);

/// Whether `name` names the `stringify!` macro, whose arguments are text, not code.
bool is_stringify(std::string_view name);

/// Every `name!(...)`, `name![...]` and `name!{...}` in `trees` whose name is a candidate of
/// `names` (one of `morvel_macros::macro_table()`, or a name the file gives one), bare or
/// path-qualified (`morvel::date!`, `::m::rede!`: which paths call the library's macros is
/// for `MacroNames::resolve` to say),
/// inside groups at any depth, in source order. The input of an invocation is not searched:
/// it belongs to that macro; nor are the arguments of `stringify!`. An invocation inside the
/// input of another macro or the body of a `macro_rules!`, whose input holds a `$` followed by
/// an identifier or a `(` group (a metavariable or a repetition of a transcriber), is left
/// out: its input is known only where the transcriber is used.
std::vector<Invocation> find_invocations(const morvel_macros::proc_macro::TokenStream& trees,
                                         const morvel_macros::proc_macro::SourceSpans& spans,
                                         const MacroNames& names);

}  // namespace morvel_expand
