/*
 * Checks how each kind of `Error` turns into a message, a pair of spans and finally the tokens of
 * a `compile_error!` call. The spans decide where the compiler reports the problem, so the tests
 * look at them token by token. The message must also survive being written as a string literal.
 */
#include "src/error.hpp"

#include <gtest/gtest.h>

#include "src/proc_macro/printer.hpp"

namespace morvel_macros {
namespace {

using proc_macro::Ident;
using proc_macro::Spacing;

// The two host indices differ, so a test can tell which end a token took its span from.
const Span kStart = Span::from_host(3);
const Span kEnd = Span::from_host(7);

TEST(Error, Messages) {
  EXPECT_EQ(Error(MissingComponent{"sign", {}, {}}).to_string(), "missing component: sign");
  EXPECT_EQ(Error(InvalidComponent{"hour", "25", {}, {}}).to_string(),
            "invalid component: hour was 25");
  EXPECT_EQ(Error(ExpectedString{}).to_string(), "expected string literal");
  EXPECT_EQ(Error(UnexpectedToken{Ident("foo", kStart)}).to_string(), "unexpected token: foo");
  EXPECT_EQ(Error(UnexpectedEndOfInput{}).to_string(), "unexpected end of input");
  EXPECT_EQ(Error(Message{"expected `=`", {}, {}}).to_string(), "expected `=`");
}

// With no end given, the start serves for both; with neither, both are the plain mixed site. An
// unexpected token supplies its own span for both ends.
TEST(Error, SpansFallBack) {
  const Error neither(InvalidComponent{"hour", "25", {}, {}});
  EXPECT_EQ(neither.span_start(), Span::mixed_site());
  EXPECT_EQ(neither.span_end(), Span::mixed_site());
  const Error start_only(MissingComponent{"sign", kStart, {}});
  EXPECT_EQ(start_only.span_start(), kStart);
  EXPECT_EQ(start_only.span_end(), kStart);
  const Error both(Message{"m", kStart, kEnd});
  EXPECT_EQ(both.span_start(), kStart);
  EXPECT_EQ(both.span_end(), kEnd);
  const Error token(UnexpectedToken{Ident("foo", kEnd)});
  EXPECT_EQ(token.span_start(), kEnd);
  EXPECT_EQ(token.span_end(), kEnd);
}

// The path and the `!` carry the start span, the parenthesised message the end span, each
// with mixed-site hygiene at that place: the path resolves where the macro crate is.
TEST(Error, CompileErrorTokens) {
  const TokenStream out = Error(InvalidComponent{"week", "53", kStart, kEnd}).to_compile_error();
  EXPECT_EQ(proc_macro::print(out), "::core::compile_error!(\"invalid component: week was 53\")");
  ASSERT_EQ(out.size(), 8u);
  // Trees 0 to 6 are `:`, `:`, `core`, `:`, `:`, `compile_error` and `!`; tree 7 is the
  // parenthesised group.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(out.trees()[i].span(), Span::mixed_site_at(kStart)) << i;
  EXPECT_TRUE(out.trees()[2].span().is_mixed_site_at());
  EXPECT_EQ(out.trees()[2].span().host_index(), kStart.host_index());
  // Joint spacing on the first colon is what makes the pair read as one `::`.
  EXPECT_EQ(out.trees()[0].punct()->spacing(), Spacing::Joint);
  EXPECT_EQ(out.trees()[1].punct()->spacing(), Spacing::Alone);
  const auto& argument = *out.trees()[7].group();
  EXPECT_EQ(argument.span(), Span::mixed_site_at(kEnd));
  // The literal inside the group needs the span as well, since setting it on the group alone would
  // not show that its contents carry it.
  EXPECT_EQ(argument.stream().trees()[0].span(), Span::mixed_site_at(kEnd));
}

TEST(Error, EndOfInputIsAtTheInvocation) {
  const TokenStream out = Error(UnexpectedEndOfInput{}).to_compile_error();
  for (const TokenTree& tree : out) EXPECT_EQ(tree.span(), Span::mixed_site());
  EXPECT_EQ(out.trees()[7].group()->stream().trees()[0].span(), Span::mixed_site());
}

TEST(Error, MessageIsEscapedIntoTheLiteral) {
  const TokenStream out = Error(Message{"a \"quoted\" \\ path\n", {}, {}}).to_compile_error();
  // The literal's text is source text, so it has the outer quotes, and the newline appears as a
  // backslash and an `n`.
  EXPECT_EQ(out.trees()[7].group()->stream().trees()[0].literal()->text(),
            "\"a \\\"quoted\\\" \\\\ path\\n\"");
}

}  // namespace
}  // namespace morvel_macros
