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

}  // namespace
}  // namespace morvel_macros::testing
