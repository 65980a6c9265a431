#include <gtest/gtest.h>

#include "src/error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "tests/unit/support/cases.hpp"

namespace morvel_macros::testing {
namespace {

TEST(LiteralMacros, DeclarationOrder) {
  std::vector<std::string_view> names;
  for (const MacroEntry& entry : macro_table()) names.push_back(entry.name);
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(names[0], "date");
  EXPECT_EQ(names[1], "datetime");
  EXPECT_EQ(names[2], "utc_datetime");
  EXPECT_EQ(names[3], "offset");
  EXPECT_EQ(names[4], "rede");
}

// Output is exactly `const` and one brace group, the identifier at the mixed site.
TEST(LiteralMacros, OutputIsAnInlineConstBlock) {
  proc_macro::SourceSpans spans;
  TokenStream out = offset(*proc_macro::lex("UTC", spans));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.trees()[0].ident()->text(), "const");
  EXPECT_EQ(out.trees()[0].span(), Span::mixed_site());
  EXPECT_EQ(out.trees()[1].group()->delimiter(), proc_macro::Delimiter::Brace);
  EXPECT_EQ(out.trees()[1].span(), Span::call_site());
}

// Only the first leftover tree is reported, whole, even when it is a group.
TEST(LiteralMacros, FirstLeftoverTreeIsReported) {
  expect_error("offset", "UTC [1, 2] x y", "unexpected token: [1, 2]", "[1, 2]");
  expect_error("rede", "0:00 , ,", "unexpected token: ,", ",");
  expect_error("date", "2020-01-01 {}", "unexpected token: {}", "{}");
}

// Invisible groups, at any depth, are read as the trees they hold: every macro gives the
// same expansion or the same error at the same tokens as for the trees written in place.
TEST(Macros, ReadInvisibleGroupsAsTheTreesTheyHold) {
  struct Row {
    std::string_view name, input;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"date", "2020-02-29"},
           {"date", "-0001-W 52-7"},
           {"date", "2021-02-29"},
           {"date", "2020-01-01 (a, b) c"},
           {"date", ""},
           {"rede", "11:45:30.5 pm"},
           {"rede", "0:60"},
           {"offset", "-5:30"},
           {"offset", "UTC +1"},
           {"datetime", "2020-01-01 12:30 pm +1"},
           {"datetime", "2020-01-01 0:00 UTC x"},
           {"utc_datetime", "2020-01-01 0:00"},
           {"format_description", R"(version = 2, "[hour]\[")"},
           {"format_description", R"(version = 3, "x")"},
           {"format_description", R"(version = 2 "x")"},
           {"format_description", R"("[foo]")"},
           {"format_description", R"("x" y)"},
           {"format_description", ""},
       }) {
    SCOPED_TRACE(std::string(row.name) + "!(" + std::string(row.input) + ")");
    const Outcome plain = expand(row.name, row.input);
    const Outcome wrapped = expand_in_invisible_groups(row.name, row.input);
    EXPECT_EQ(wrapped.ok, plain.ok);
    EXPECT_EQ(wrapped.text, plain.text);
    EXPECT_EQ(wrapped.covered, plain.covered);
  }
}

}  // namespace
}  // namespace morvel_macros::testing
