/*
 * Checks how single values become token trees and how the push helpers build up a stream, by
 * comparing literal text, spans, spacing and printed output.
 */
#include "src/to_tokens.hpp"

#include <gtest/gtest.h>

#include "src/proc_macro/printer.hpp"

namespace morvel_macros {
namespace {

using proc_macro::Spacing;
using proc_macro::Span;

TEST(ToTokens, Primitives) {
  EXPECT_EQ(into_token_tree(false).ident()->text(), "false");
  // A bool is an identifier with a mixed-site span, whereas the integer below carries the
  // call-site span.
  EXPECT_EQ(into_token_tree(true).span(), Span::mixed_site());
  EXPECT_EQ(into_token_tree(std::int8_t{-5}).literal()->text(), "-5");
  // The minimum has no positive counterpart in int8_t, so negating it within that type would not
  // give 128.
  EXPECT_EQ(into_token_tree(std::int8_t{-128}).literal()->text(), "-128");
  EXPECT_EQ(into_token_tree(std::uint8_t{255}).literal()->text(), "255");
  EXPECT_EQ(into_token_tree(std::uint16_t{65535}).literal()->text(), "65535");
  EXPECT_EQ(into_token_tree(std::int32_t{-9999}).literal()->text(), "-9999");
  EXPECT_EQ(into_token_tree(std::uint32_t{999999999}).literal()->text(), "999999999");
  EXPECT_EQ(into_token_tree(std::uint8_t{1}).span(), Span::call_site());
}

TEST(ToTokens, StreamsAppendWithoutDelimiters) {
  TokenStream first;
  push_ident(first, "a");
  TokenStream second;
  push_punct(second, ',');
  push_ident(second, "b");
  append_to(std::move(second), first);
  EXPECT_EQ(proc_macro::print(first), "a, b");
  EXPECT_TRUE(into_token_stream(TokenStream()).empty());
}

TEST(ToTokens, AbsolutePathIsSixTreesPerTwoSegments) {
  TokenStream out;
  push_path(out, {"morvel", "Date"});
  // Each `::` is two puncts, so two segments give 2 * (2 + 1) = 6 trees.
  ASSERT_EQ(out.size(), 6u);
  // Joint ties the first colon to the second, making them one `::`.
  EXPECT_EQ(out.trees()[0].punct()->spacing(), Spacing::Joint);
  EXPECT_EQ(out.trees()[1].punct()->spacing(), Spacing::Alone);
  EXPECT_EQ(out.trees()[2].ident()->text(), "morvel");
  EXPECT_EQ(out.trees()[2].span(), Span::mixed_site());
  EXPECT_EQ(proc_macro::print(out), "::morvel::Date");
}

}  // namespace
}  // namespace morvel_macros
