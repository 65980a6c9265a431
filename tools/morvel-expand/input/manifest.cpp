/*
 * Reads from a manifest's text what bears on editions: its package and workspace tables and its
 * target tables. `parse_manifest` gives the text to a `Reader`, which parses it into a tree of
 * nodes and walks that tree section by section, filling one `Manifest`. The first problem met ends
 * the walk and is returned in place of the manifest, so a partly filled one never gets out.
 * Problems carry a byte range, worked out from the parser's lines and columns by scanning the same
 * text again.
 */
#include "tools/morvel-expand/input/manifest.hpp"

// The parser reports a failure as a value rather than an exception, as the tool's errors
// are.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace morvel_expand {
namespace {

using morvel_macros::Expected;
using morvel_macros::Unexpected;
using morvel_macros::proc_macro::ByteRange;
using morvel_macros::proc_macro::Edition;
using morvel_macros::proc_macro::edition_named;

// The byte offset of a parser position (line and column from 1, the column counting
// characters) in `text`; the end of the text when the position is past it.
std::size_t offset_of(std::string_view text, const toml::source_position& position) {
  std::size_t at = 0;
  for (toml::source_index line = 1; line < position.line; ++line) {
    at = text.find('\n', at);
    if (at == text.npos) return text.size();
    ++at;
  }
  std::size_t column = 1;
  // Stopping at the newline keeps a column past the end of its line from running into the next
  // one.
  while (column < position.column && at < text.size() && text[at] != '\n') {
    // The first byte of a character is stepped over before its continuation bytes, so each round
    // moves on by one column: with a two-byte character at the start of a line, column 2 is two
    // bytes in.
    ++at;
    // Past the continuation bytes of a character.
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    ++column;
  }
  return at;
}

ByteRange range_of(std::string_view text, const toml::source_region& region) {
  const std::size_t begin = offset_of(text, region.begin);
  const std::size_t end = offset_of(text, region.end);
  // An end that falls before the beginning gives an empty range at the beginning, so that the
  // length never wraps below zero.
  return {begin, std::max(begin, end)};
}

// A value as serde names it in cargo's "invalid type" messages.
std::string describe(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "string \"" + std::string(node.as_string()->get()) + "\"";
    case toml::node_type::integer:
      return "integer `" + std::to_string(node.as_integer()->get()) + "`";
    case toml::node_type::floating_point:
      // `std::to_string` writes six decimals, so 1.5 is shown as `1.500000`.
      return "floating point `" + std::to_string(node.as_floating_point()->get()) + "`";
    case toml::node_type::boolean:
      return node.as_boolean()->get() ? "boolean `true`" : "boolean `false`";
    case toml::node_type::array:
      return "sequence";
    case toml::node_type::table:
      return "map";
    default:
      // Dates, times and the two together share one name.
      return "datetime";
  }
}

// Good for one `read`, which moves the manifest out. The text is only viewed, so it must outlive
// the reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Expected<Manifest, ManifestProblem> read() {
    toml::parse_result parsed = toml::parse(text_);
    if (!parsed) {
      const toml::parse_error& error = parsed.error();
      return Unexpected(
          ManifestProblem{std::string(error.description()), range_of(text_, error.source())});
    }
    // The nodes belong to `parsed` and end with this call, so whatever goes into the manifest or a
    // problem is copied out of them.
    const toml::table& root = parsed.table();
    if (auto ok = package(root); !ok) return Unexpected(ok.error());
    if (auto ok = workspace(root); !ok) return Unexpected(ok.error());
    if (auto ok = targets(root); !ok) return Unexpected(ok.error());
    // A member is not moved from implicitly on return; without the move the manifest would be
    // copied.
    return std::move(manifest_);
  }

 private:
  Unexpected<ManifestProblem> problem(std::string message, const toml::node& at) const {
    return Unexpected(ManifestProblem{std::move(message), range_of(text_, at.source())});
  }

  Unexpected<ManifestProblem> invalid_type(const toml::node& node, std::string_view expected) {
    return problem("invalid type: " + describe(node) + ", expected " + std::string(expected), node);
  }

  // An edition name, checked.
  Expected<std::optional<Edition>, ManifestProblem> edition(const toml::node& node) {
    const toml::value<std::string>* name = node.as_string();
    if (name == nullptr) return invalid_type(node, "a string");
    if (auto edition = edition_named(name->get())) return std::optional<Edition>(*edition);
    return problem(unknown_edition_message(name->get()), node);
  }

  // The edition under `key`, if the key is there.
  Expected<std::optional<Edition>, ManifestProblem> edition(const toml::table& table,
                                                            std::string_view key) {
    const toml::node* node = table.get(key);
    // A missing key is a success holding nothing, which callers can tell from a value of the wrong
    // type.
    if (node == nullptr) return std::optional<Edition>();
    return edition(*node);
  }

  // Sets `to` to what a reader gave, or passes its problem on.
  template <typename T>
  static Expected<void, ManifestProblem> assign(std::optional<T>& to,
                                                Expected<std::optional<T>, ManifestProblem> read) {
    if (!read) return Unexpected(read.error());
    // An absent key clears `to` rather than leaving what it held.
    to = *std::move(read);
    return {};
  }

  // A string value, if the key is there.
  Expected<std::optional<std::string>, ManifestProblem> string(const toml::table& table,
                                                               std::string_view key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::optional<std::string>();
    if (!node->is_string()) return invalid_type(*node, "a string");
    return std::optional<std::string>(node->as_string()->get());
  }

  // The table under `key`, null when the key is not there.
  Expected<const toml::table*, ManifestProblem> table(const toml::table& parent,
                                                      std::string_view key) {
    const toml::node* node = parent.get(key);
    if (node == nullptr) return nullptr;
    if (!node->is_table()) return invalid_type(*node, "a table");
    return node->as_table();
  }

  Expected<void, ManifestProblem> package(const toml::table& root) {
    auto found = table(root, "package");
    if (!found) return Unexpected(found.error());
    const toml::table* package = *found;
    if (package == nullptr) return {};
    // Set before any field is read, so an empty `[package]` still makes this a package's manifest.
    manifest_.package = true;
    if (auto ok = assign(manifest_.package_name, string(*package, "name")); !ok) return ok;
    if (auto ok = assign(manifest_.workspace_path, string(*package, "workspace")); !ok) return ok;

    const toml::node* edition_node = package->get("edition");
    if (edition_node == nullptr) return {};
    // `edition.workspace = true`, or `edition = { workspace = true }`.
    if (const toml::table* inherit = edition_node->as_table()) {
      const toml::node* flag = inherit->get("workspace");
      if (flag == nullptr || !flag->is_boolean()) {
        // The range is that of the whole edition value, as the flag may not be there to point at.
        return invalid_type(*edition_node, "a string or workspace");
      }
      if (!flag->as_boolean()->get()) return problem("`workspace` cannot be false", *flag);
      manifest_.edition_from_workspace = true;
      manifest_.inherit_range = range_of(text_, flag->source());
      return {};
    }
    // `edition` checks for a string as well, but its message would leave out the workspace form.
    // With `edition = 2021`, this one reads "invalid type: integer `2021`, expected a string or
    // workspace".
    if (!edition_node->is_string()) return invalid_type(*edition_node, "a string or workspace");
    return assign(manifest_.edition, edition(*edition_node));
  }

  Expected<void, ManifestProblem> workspace(const toml::table& root) {
    auto workspace = table(root, "workspace");
    if (!workspace) return Unexpected(workspace.error());
    if (*workspace == nullptr) return {};
    manifest_.workspace = true;
    auto package = table(**workspace, "package");
    if (!package) return Unexpected(package.error());
    if (*package == nullptr) return {};
    // Here the edition must be a string: a table, allowed in `[package]`, is an invalid type.
    return assign(manifest_.workspace_edition, edition(**package, "edition"));
  }

  Expected<void, ManifestProblem> target(const toml::node& node, ManifestTarget::Kind kind) {
    const toml::table* fields = node.as_table();
    if (fields == nullptr) return invalid_type(node, "a table");
    ManifestTarget target{kind, {}, {}, {}};
    if (auto ok = assign(target.name, string(*fields, "name")); !ok) return ok;
    if (auto ok = assign(target.path, string(*fields, "path")); !ok) return ok;
    if (auto ok = assign(target.edition, edition(*fields, "edition")); !ok) return ok;
    // Added only once its fields have all been read, in the order of the calls: the library first,
    // then the arrays by kind, each in the order of the text.
    manifest_.targets.push_back(std::move(target));
    return {};
  }

  Expected<void, ManifestProblem> targets(const toml::table& root) {
    using Kind = ManifestTarget::Kind;
    if (const toml::node* lib = root.get("lib")) {
      if (auto ok = target(*lib, Kind::Lib); !ok) return ok;
    }
    static constexpr std::array<std::pair<std::string_view, Kind>, 4> kArrays = {{
        {"bin", Kind::Bin},
        {"example", Kind::Example},
        {"test", Kind::Test},
        {"bench", Kind::Bench},
    }};
    for (const auto& [key, kind] : kArrays) {
      const toml::node* node = root.get(key);
      if (node == nullptr) continue;
      const toml::array* array = node->as_array();
      // `[bin]` written for `[[bin]]` ends here, as "invalid type: map, expected a sequence".
      if (array == nullptr) return invalid_type(*node, "a sequence");
      for (const toml::node& element : *array) {
        if (auto ok = target(element, kind); !ok) return ok;
      }
    }
    return {};
  }

  std::string_view text_;
  Manifest manifest_;
};

}  // namespace

Expected<Manifest, ManifestProblem> parse_manifest(std::string_view text) {
  return Reader(text).read();
}

// The list is spelled out by hand, so it has to be kept in step with the names `edition_named`
// accepts.
std::string unknown_edition_message(std::string_view name) {
  return "supported edition values are `2015`, `2018`, `2021`, or `2024`, but `" +
         std::string(name) + "` is unknown";
}

}  // namespace morvel_expand
