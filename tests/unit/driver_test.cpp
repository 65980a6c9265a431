#include <gtest/gtest.h>

#include "src/error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_encoding.hpp"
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

// `levels` parenthesised groups nested in one another around `1`; the group at each level
// `i` from the outside in has the host span `i`.
TokenStream nested_groups(unsigned levels) {
  TokenStream inside;
  inside.push(proc_macro::Literal("1", Span::from_host(levels)));
  for (unsigned level = levels; level-- > 0;) {
    proc_macro::Group group(proc_macro::Delimiter::Parenthesis, std::move(inside));
    group.set_span(Span::from_host(level));
    inside = TokenStream();
    inside.push(std::move(group));
  }
  return inside;
}

// Nesting past the bound the bridge's encoding keeps is reported at the first group past it,
// whichever host calls the macro, as the compiler reports it through the bridge.
TEST(Macros, ReportGroupsNestedTooDeeplyAtTheFirstGroupPastTheBound) {
  for (const MacroEntry& entry : macro_table()) {
    SCOPED_TRACE(entry.name);
    for (const unsigned levels : {proc_macro::kMaxNesting + 1, proc_macro::kMaxNesting + 76}) {
      const TokenStream out = entry.expand(nested_groups(levels));
      EXPECT_EQ(proc_macro::print(out), "::core::compile_error!(\"groups nested too deeply\")");
      EXPECT_EQ(out.trees()[0].span().place(), Span::from_host(proc_macro::kMaxNesting));
      EXPECT_EQ(out.trees()[7].span().place(), Span::from_host(proc_macro::kMaxNesting));
    }
    // At the bound itself, the group is an ordinary tree.
    const std::string message = proc_macro::print(entry.expand(nested_groups(proc_macro::kMaxNesting)));
    EXPECT_EQ(message.find("groups nested too deeply"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace morvel_macros::testing
