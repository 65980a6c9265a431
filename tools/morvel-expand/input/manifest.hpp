#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/proc_macro/edition.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// A target table of a manifest: `[lib]`, or one entry of `[[bin]]`, `[[example]]`,
/// `[[test]]` or `[[bench]]`.
struct ManifestTarget {
  enum class Kind { Lib, Bin, Example, Test, Bench };
  Kind kind;
  std::optional<std::string> name;
  /// Its root file, relative to the manifest's directory, when the manifest gives one.
  std::optional<std::string> path;
  /// Its own edition, which takes the place of the package's for its files.
  std::optional<morvel_macros::proc_macro::Edition> edition;
};

/// What a `Cargo.toml` says about the editions of the files below it; the other keys are
/// not read.
struct Manifest {
  /// Whether it has a `[package]` table, which makes it the manifest of the files below it.
  bool package = false;
  std::optional<std::string> package_name;
  /// `package.edition`, when it names one.
  std::optional<morvel_macros::proc_macro::Edition> edition;
  /// `edition.workspace = true`: the edition is the workspace root's `workspace.package`
  /// one. `inherit_range` is where the manifest says so.
  bool edition_from_workspace = false;
  morvel_macros::proc_macro::ByteRange inherit_range;
  /// `package.workspace`: the directory of the workspace root, relative to this manifest's.
  std::optional<std::string> workspace_path;
  /// Whether it has a `[workspace]` table, and that table's `package.edition`.
  bool workspace = false;
  std::optional<morvel_macros::proc_macro::Edition> workspace_edition;
  /// The target tables, in the manifest's order.
  std::vector<ManifestTarget> targets;
};

/// Why a manifest cannot be used, and where in its text, as cargo says it.
struct ManifestProblem {
  std::string message;
  morvel_macros::proc_macro::ByteRange range;
};

/// Reads the text of a `Cargo.toml`. TOML that does not parse, an `edition` that is not one
/// of the four, and a key of those above with a value of the wrong type are problems.
morvel_macros::Expected<Manifest, ManifestProblem> parse_manifest(std::string_view text);

/// The message for an edition name that is not one: cargo's words.
std::string unknown_edition_message(std::string_view name);

}  // namespace morvel_expand
