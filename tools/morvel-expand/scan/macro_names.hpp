#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/lib.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_expand {

/// The names among the library's macros that `text` defines with `macro_rules!`, read from
/// the text as it stands: a definition in a comment or a string counts too, which can only
/// leave a call unchecked, never report one that is not the library's.
std::vector<std::string> defined_by_macro_rules(std::string_view text);

/// Which calls in one file are calls of the library's macros, as far as the file and its
/// package tell:
///
/// - `morvel::date!` and `morvel_macros::date!` are, and so is a path through a name the file
///   gives either crate (`use morvel_macros as mm;`, then `mm::date!`);
/// - a path that starts anywhere else (`time::macros::date!`) is not, but for `crate::`,
///   `self::`, `super::` and `$crate::`, which are read as the bare name;
/// - a bare name (`date!`) is, unless the package defines a macro of that name with
///   `macro_rules!` (in any of its files, as textual scope may make it visible anywhere) or the
///   file imports the name from another crate and not from these two;
/// - a name that the file imports from either crate under another name
///   (`use morvel_macros::date as d;`) calls that macro.
///
/// Imports are read from the whole file, whatever module they stand in.
class MacroNames {
 public:
  /// Where a `macro_rules!` definition stands: in the file whose calls these are, or in
  /// another file of its package.
  enum class Where { ThisFile, Package };

  /// Adds what the `use` items in `trees`, at any depth, import.
  void add_uses(std::span<const morvel_macros::proc_macro::TokenTree> trees);
  /// Marks `names` as defined with `macro_rules!` `where`. A definition in the file itself
  /// shadows even an import from the two crates, as rustc's textual scope does; one elsewhere
  /// in the package does not, as it may stand in another crate of the package.
  void add_defined(std::span<const std::string> names, Where where);

  /// The library's macro that a call with this name may be, by its name alone: one of the
  /// macros, or a name the file gives one of them.
  const morvel_macros::MacroEntry* candidate(std::string_view name) const;
  /// The library's macro that the call whose path is `path` (the source text from the path's
  /// start to the end of the macro's name) calls, or none.
  const morvel_macros::MacroEntry* resolve(std::string_view path) const;
  /// Whether the file calls one of the macros by a name of its own, or through a name of its
  /// own for a crate, which a scan for the macros' names does not find.
  bool has_aliases() const { return !aliases_.empty() || !crate_aliases_.empty(); }

 private:
  void add_import(std::span<const std::string_view> path, std::string_view bound);
  bool is_ours(std::string_view crate) const;
  const morvel_macros::MacroEntry* by_bare_name(std::string_view name) const;

  /// Names the file gives the macros: the name, then the macro.
  std::vector<std::pair<std::string, const morvel_macros::MacroEntry*>> aliases_;
  /// Names the file gives either crate.
  std::vector<std::string> crate_aliases_;
  /// The macros' names that the file imports from the two crates.
  std::vector<std::string> imported_;
  /// The macros' names that the file imports from elsewhere.
  std::vector<std::string> foreign_;
  /// The macros' names defined with `macro_rules!` in the file, and elsewhere in its package.
  std::vector<std::string> defined_here_;
  std::vector<std::string> defined_elsewhere_;
};

}  // namespace morvel_expand
