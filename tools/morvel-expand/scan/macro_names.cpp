/*
 * Decides which macro calls in one Rust file belong to the library, from the names the file
 * imports and the macros its package defines. Token trees of `use` items are flattened into pairs
 * of path and bound name, and each pair is sorted into a crate alias, a macro alias, an import
 * from the library or one from elsewhere. Names found after `macro_rules!` fill two more lists.
 * `resolve` reads these lists and changes none, so they must be filled before its answers count.
 */
#include "tools/morvel-expand/scan/macro_names.hpp"

#include <algorithm>

#include "src/proc_macro/source_lexer.hpp"
#include "tools/morvel-expand/scan/invocations.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::MacroEntry;
using morvel_macros::proc_macro::Delimiter;
using morvel_macros::proc_macro::TokenTree;

bool is_ident(const TokenTree& tree, std::string_view text) {
  const auto* ident = tree.ident();
  return ident != nullptr && ident->text() == text;
}

std::string_view unraw(std::string_view name) {
  if (name.starts_with("r#")) name.remove_prefix(2);
  return name;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

bool is_ident_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Past spaces, line ends and comments from `at`.
std::size_t skip_blank(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r') {
      ++at;
    } else if (text.substr(at, 2) == "//") {
      at = std::min(text.find('\n', at), text.size());
    } else if (text.substr(at, 2) == "/*") {
      at = std::min(text.find("*/", at + 2), text.size() - 2) + 2;
    } else {
      break;
    }
  }
  return at;
}

// use_tree := [ "::" ] { segment "::" } ( "*" | "{" [ use_tree { "," use_tree } ] "}"
//             | segment [ "as" name ] ); read from `trees[at]` on, each import it makes handed
// to `import` with its path and the name it binds.
template <typename Import>
void read_use_tree(std::span<const TokenTree> trees, std::size_t at,
                   std::vector<std::string_view>& path, Import& import) {
  // `path` is shared by the whole recursion: each call appends its segments and cuts back to this
  // length, so in `a::{b, c::d}` the second branch starts from `a` again.
  const std::size_t outer = path.size();
  if (is_path_separator(trees, at)) at += 2;
  while (at < trees.size()) {
    if (const auto* ident = trees[at].ident()) {
      path.push_back(unraw(ident->text()));
      ++at;
      if (is_path_separator(trees, at)) {
        at += 2;
        continue;
      }
      std::string_view bound = path.back();
      if (at + 1 < trees.size() && is_ident(trees[at], "as") && trees[at + 1].ident()) {
        bound = unraw(trees[at + 1].ident()->text());
      }
      // `a::{self}` imports `a` itself.
      if (path.back() == "self" && path.size() > 1) {
        // The pop takes off a segment this call pushed, so `path` never drops below `outer`. For
        // `a::{self as b}` the path becomes `a` and the bound name stays `b`.
        path.pop_back();
        if (bound == "self") bound = path.back();
      }
      import(std::span<const std::string_view>(path), bound);
      break;
    }
    const auto* group = trees[at].group();
    // A `*` ends here too, so a glob import reports nothing.
    if (group == nullptr || group->delimiter() != Delimiter::Brace) break;
    const auto inner = group->stream().trees();
    for (std::size_t next = 0; next < inner.size();) {
      read_use_tree(inner, next, path, import);
      while (next < inner.size() && !is_punct(inner[next], ',')) ++next;
      ++next;
    }
    break;
  }
  path.resize(outer);
}

}  // namespace

std::vector<std::string> defined_by_macro_rules(std::string_view text) {
  constexpr std::string_view kKeyword = "macro_rules";
  std::vector<std::string> names;
  for (std::size_t at = text.find(kKeyword); at != text.npos; at = text.find(kKeyword, at + 1)) {
    // Rejects a longer identifier that ends in the keyword, such as `my_macro_rules`.
    if (at > 0 && is_ident_byte(text[at - 1])) continue;
    std::size_t next = skip_blank(text, at + kKeyword.size());
    if (next >= text.size() || text[next] != '!') continue;
    next = skip_blank(text, next + 1);
    if (text.substr(next, 2) == "r#") next += 2;
    std::size_t end = next;
    while (end < text.size() && is_ident_byte(text[end])) ++end;
    const MacroEntry* macro = macro_named(text.substr(next, end - next));
    if (macro != nullptr && !contains(names, macro->name)) names.emplace_back(macro->name);
  }
  return names;
}

void MacroNames::add_uses(std::span<const TokenTree> trees) {
  auto import = [this](std::span<const std::string_view> path, std::string_view bound) {
    add_import(path, bound);
  };
  // An explicit stack, so deeply nested groups outside `use` items do not deepen the call stack.
  std::vector<std::span<const TokenTree>> pending = {trees};
  std::vector<std::string_view> path;
  while (!pending.empty()) {
    const std::span<const TokenTree> level = pending.back();
    pending.pop_back();
    for (std::size_t i = 0; i < level.size(); ++i) {
      if (const auto* group = level[i].group()) {
        pending.push_back(group->stream().trees());
      } else if (is_ident(level[i], "use")) {
        read_use_tree(level, i + 1, path, import);
      }
    }
  }
}

// `path` must not be empty. Its views point into the caller's tokens, so names that are kept are
// copied into strings.
void MacroNames::add_import(std::span<const std::string_view> path, std::string_view bound) {
  if (bound == "_") return;
  const std::string_view root = path.front();
  if (is_ours(root)) {
    // Reached by `use morvel_macros as mm;` and by `use morvel_macros::{self as mm};`, which both
    // store `mm`.
    if (path.size() == 1) {
      if (bound != root) crate_aliases_.emplace_back(bound);
      return;
    }
    const MacroEntry* macro = macro_named(path.back());
    if (macro == nullptr) return;
    if (bound == macro->name) {
      imported_.emplace_back(bound);
    } else {
      aliases_.emplace_back(bound, macro);
    }
    return;
  }
  if (root == "crate" || root == "self" || root == "super") return;
  // The bound name matters here, not the imported one: `use time::date as day;` leaves `date!`
  // alone, while `use time::day as date;` takes it over.
  if (const MacroEntry* macro = macro_named(bound)) foreign_.emplace_back(macro->name);
}

void MacroNames::add_defined(std::span<const std::string> names, Where where) {
  auto& into = where == Where::ThisFile ? defined_here_ : defined_elsewhere_;
  into.insert(into.end(), names.begin(), names.end());
}

bool MacroNames::is_ours(std::string_view crate) const {
  return crate == "morvel" || crate == "morvel_macros" || contains(crate_aliases_, crate);
}

const MacroEntry* MacroNames::candidate(std::string_view name) const {
  name = unraw(name);
  // Aliases go first, so a name the file gives one macro wins even if it is also another macro's
  // own name.
  for (const auto& [alias, macro] : aliases_) {
    if (alias == name) return macro;
  }
  return macro_named(name);
}

const MacroEntry* MacroNames::by_bare_name(std::string_view name) const {
  name = unraw(name);
  const MacroEntry* macro = candidate(name);
  // Returns early for no match and for an alias, since the lists below hold the macros' own names.
  if (macro == nullptr || macro->name != name) return macro;
  // The order of these tests is the precedence: a definition in this file beats an import from the
  // library, which beats a foreign import or a definition elsewhere in the package.
  if (contains(defined_here_, name)) return nullptr;
  if (contains(imported_, name)) return macro;
  if (contains(foreign_, name) || contains(defined_elsewhere_, name)) return nullptr;
  return macro;
}

const MacroEntry* MacroNames::resolve(std::string_view path) const {
  morvel_macros::proc_macro::SourceSpans spans;
  // `trees` must outlive `segments`, which holds views of its identifiers.
  const auto trees = morvel_macros::proc_macro::lex(path, spans);
  if (!trees) return nullptr;
  std::vector<std::string_view> segments;
  for (const TokenTree& tree : trees->trees()) {
    // Keeping identifiers alone drops `::` and `$`, so `$crate::date` gives `crate`, `date` and is
    // looked up as a bare `date`.
    if (const auto* ident = tree.ident()) segments.push_back(unraw(ident->text()));
  }
  if (segments.empty()) return nullptr;
  const std::string_view root = segments.front();
  if (segments.size() == 1 || root == "crate" || root == "self" || root == "super") {
    return by_bare_name(segments.back());
  }
  return is_ours(root) ? macro_named(segments.back()) : nullptr;
}

}  // namespace morvel_expand
