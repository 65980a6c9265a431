// The identifier tables against the Unicode Character Database they are generated from
// (scripts/generate-unicode-ident.py), where it is installed (Debian's `unicode-data`).

#include "src/proc_macro/unicode_ident.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace morvel_macros::proc_macro::detail {
namespace {

const std::filesystem::path kDatabase = "/usr/share/unicode";

// Which code points `file` lists with `property`, or at all when `property` is empty.
std::vector<bool> listed(const std::string& file, const std::string& property) {
  std::vector<bool> out(0x110000, false);
  std::ifstream in(kDatabase / file);
  const std::regex line(R"(^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*([^#\s]+).*)");
  std::smatch match;
  for (std::string text; std::getline(in, text);) {
    if (!std::regex_match(text, match, line)) continue;
    if (!property.empty() && match[3] != property) continue;
    const auto first = std::stoul(match[1], nullptr, 16);
    const auto last = match[2].matched ? std::stoul(match[2], nullptr, 16) : first;
    for (auto c = first; c <= last; ++c) out[c] = true;
  }
  return out;
}

TEST(UnicodeIdent, TablesAreTheDatabasesProperties) {
  if (!std::filesystem::exists(kDatabase / "DerivedCoreProperties.txt")) {
    GTEST_SKIP() << "no Unicode Character Database in " << kDatabase;
  }
  const auto start = listed("DerivedCoreProperties.txt", "XID_Start");
  const auto continue_ = listed("DerivedCoreProperties.txt", "XID_Continue");
  const auto assigned = listed("DerivedAge.txt", "");
  const auto noncharacter = listed("PropList.txt", "Noncharacter_Code_Point");
  std::size_t mismatches = 0;
  for (char32_t c = 0x80; c < 0x110000 && mismatches < 10; ++c) {
    // A character the database assigns nothing to may be a letter of a newer Unicode.
    const bool unknown = !assigned[c] && !noncharacter[c];
    if (is_ident_start(c) != (start[c] || unknown) ||
        is_ident_continue(c) != (continue_[c] || unknown)) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
      ++mismatches;
    }
  }
}

TEST(UnicodeIdent, AsciiAndKnownCharacters) {
  struct Row {
    char32_t c;
    bool start;
    bool continues;
  };
  for (const Row& row : {
           Row{'a', true, true},
           Row{'_', true, true},
           Row{'0', false, true},
           Row{'$', false, false},
           Row{0xE9, true, true},       // é
           Row{0x301, false, true},     // a combining acute accent
           Row{0x1E4D0, true, true},    // a Nag Mundari letter, new in Unicode 15
           Row{0x378, true, true},      // unassigned in Unicode 15
           Row{0xA0, false, false},     // a no-break space
           Row{0x1F600, false, false},  // an emoji
           Row{0xFDD0, false, false},   // a noncharacter
       }) {
    SCOPED_TRACE(static_cast<std::uint32_t>(row.c));
    EXPECT_EQ(is_ident_start(row.c), row.start);
    EXPECT_EQ(is_ident_continue(row.c), row.continues);
  }
}

}  // namespace
}  // namespace morvel_macros::proc_macro::detail
