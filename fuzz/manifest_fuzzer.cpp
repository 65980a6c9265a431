// Arbitrary bytes as a Cargo manifest: read as the tool reads one for the editions of its
// files. The reader must take any text: a manifest it cannot use is a problem with words and
// a place inside the text, and one it can use says one thing about each edition.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.hpp"
#include "tools/morvel-expand/input/manifest.hpp"

namespace {

bool inside(morvel_macros::proc_macro::ByteRange range, std::string_view text) {
  return range.begin <= range.end && range.end <= text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto manifest = morvel_expand::parse_manifest(text);
  if (!manifest) {
    const morvel_expand::ManifestProblem& problem = manifest.error();
    if (problem.message.empty()) morvel_fuzz::fail("a manifest problem has no words", text);
    if (!inside(problem.range, text)) {
      morvel_fuzz::fail("a manifest problem lies outside the manifest", problem.message);
    }
    return 0;
  }
  if (manifest->edition_from_workspace && manifest->edition) {
    morvel_fuzz::fail("an edition both named and inherited", text);
  }
  if ((manifest->edition_from_workspace || manifest->edition) && !manifest->package) {
    morvel_fuzz::fail("a package edition without a [package]", text);
  }
  if (manifest->edition_from_workspace && !inside(manifest->inherit_range, text)) {
    morvel_fuzz::fail("the inheritance lies outside the manifest", text);
  }
  if (manifest->workspace_edition && !manifest->workspace) {
    morvel_fuzz::fail("a workspace edition without a [workspace]", text);
  }
  // Reading is a function of the text.
  const auto again = morvel_expand::parse_manifest(text);
  if (!again || again->edition != manifest->edition ||
      again->targets.size() != manifest->targets.size()) {
    morvel_fuzz::fail("the same manifest read twice differs", text);
  }
  return 0;
}
