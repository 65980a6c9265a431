#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "src/format_description/lexer.hpp"

namespace morvel_macros::format_description::lexer {
namespace {

constexpr proc_macro::Span kLiteral = proc_macro::Span::from_host(3);

Bytes bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string range(Span span) {
  return std::to_string(span.start.byte) + "-" + std::to_string(span.end.byte);
}

// One element as `lit(a]b)0-2`, `open@0`, `close@5`, `part(year)1-4`, `ws(  )5-6` or
// `error(message)3-3`.
std::string render(const Element& element) {
  if (!element)
    return "error(" + std::string(element.error().message) + ")" + range(element.error().span);
  const Spanned<Bytes>& value = element->value;
  switch (element->kind) {
    case TokenKind::Literal:
      return "lit(" + text_of(*value) + ")" + range(value.span);
    case TokenKind::OpeningBracket:
      return "open@" + std::to_string(element->location().byte);
    case TokenKind::ClosingBracket:
      return "close@" + std::to_string(element->location().byte);
    case TokenKind::Whitespace:
      return "ws(" + text_of(*value) + ")" + range(value.span);
    case TokenKind::NotWhitespace:
      break;
  }
  return "part(" + text_of(*value) + ")" + range(value.span);
}

template <int Version>
std::string render_all(std::string_view description) {
  Lexer<Version> lexer(bytes_of(description), kLiteral);
  std::string out;
  while (Optional<Element> element = lexer.next()) {
    if (!out.empty()) out += " ";
    out += render(*element);
    if (!*element) break;
  }
  return out;
}

// The whole stream of `description` in `version`, up to and including its first error.
void lexes(int version, std::string_view description, std::string_view tokens) {
  SCOPED_TRACE("version " + std::to_string(version) + ": " + std::string(description));
  EXPECT_EQ(version == 1 ? render_all<1>(description) : render_all<2>(description), tokens);
}

// Rows that lex the same in both versions.
void lexes_both(std::string_view description, std::string_view tokens) {
  lexes(1, description, tokens);
  lexes(2, description, tokens);
}

TEST(FormatDescriptionLexer, BothVersions) {
  lexes_both("", "");
  lexes_both("abc", "lit(abc)0-2");
  lexes_both("a]b", "lit(a]b)0-2");
  lexes_both("[year]-[month]",
             "open@0 part(year)1-4 close@5 lit(-)6-6 open@7 part(month)8-12 close@13");
  lexes_both("[year  repr:full]", "open@0 part(year)1-4 ws(  )5-6 part(repr:full)7-15 close@16");
  lexes_both("[ year ]", "open@0 ws( )1-1 part(year)2-5 ws( )6-6 close@7");
  // Only ASCII whitespace separates: not a vertical tab, not a byte above 0x7F.
  lexes_both(
      "[a\vb\xA0"
      "c\t\n\f\rd]",
      "open@0 part(a\vb\xA0"
      "c)1-5 ws(\t\n\f\r)6-9 part(d)10-10 close@11");
  // A `]` closes only while a bracket is open.
  lexes_both("[a]]b", "open@0 part(a)1-1 close@2 lit(]b)3-4");
  lexes_both("[optional [x]]",
             "open@0 part(optional)1-8 ws( )9-9 open@10 part(x)11-11 close@12 close@13");
  lexes_both("[a[b]c]", "open@0 part(a)1-1 open@2 part(b)3-3 close@4 part(c)5-5 close@6");
  lexes_both("[[", "open@0 open@1");
}

TEST(FormatDescriptionLexer, VersionOne) {
  // `[[` opens nothing: the `]` after it is literal text.
  lexes(1, "[[]", "open@0 open@1 lit(])2-2");
  lexes(1, "[[year]", "open@0 open@1 lit(year])2-6");
  lexes(1, "[[[x]", "open@0 open@1 open@2 part(x)3-3 close@4");
  // A backslash is an ordinary byte, which still ends a component part.
  lexes(1, "\\a", "lit(\\a)0-1");
  lexes(1, "a\\", "lit(a\\)0-1");
  lexes(1, "[a\\b]", "open@0 part(a)1-1 part(\\b)2-3 close@4");
  lexes(1, "[a\\]", "open@0 part(a)1-1 part(\\)2-2 close@3");
}

TEST(FormatDescriptionLexer, VersionTwo) {
  lexes(2, "[[]", "open@0 open@1 close@2");
  lexes(2, "a\\[b", "lit(a)0-0 lit([)1-2 lit(b)3-3");
  lexes(2, "\\\\", "lit(\\)0-1");
  lexes(2, "\\]\\[", "lit(])0-1 lit([)2-3");
  lexes(2, "[a\\]b]", "open@0 part(a)1-1 part(])2-3 part(b)4-4 close@5");
  lexes(2, "[ \\[ ]", "open@0 ws( )1-1 part([)2-3 ws( )4-4 close@5");
  lexes(2, "ab\\", "lit(ab)0-1 error(unexpected end of input)2-2");
  lexes(2, "\\a", "error(invalid escape sequence)1-1");
  lexes(2, "[x\\a]", "open@0 part(x)1-1 error(invalid escape sequence)3-3");
}

// The 256th open bracket is refused, and the lexer stays at that error.
TEST(FormatDescriptionLexer, NestingIsBounded) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    std::string description;
    for (int i = 0; i < 255; ++i) description += "[x ";
    description += "[";
    auto check = [&](auto lexer) {
      for (int i = 0; i < 255; ++i) {
        ASSERT_EQ(render(*lexer.next()), "open@" + std::to_string(3 * i));
        lexer.next();
        lexer.next();
      }
      EXPECT_FALSE(lexer.nesting_error());
      EXPECT_EQ(render(*lexer.next()), "error(description is nested too deeply)765-765");
      EXPECT_EQ(render(*lexer.next()), "error(description is nested too deeply)765-765");
      ASSERT_TRUE(lexer.nesting_error());
      EXPECT_EQ(lexer.nesting_error()->span.start.byte, 765u);
    };
    if (version == 1) {
      check(Lexer<1>(bytes_of(description), kLiteral));
    } else {
      check(Lexer<2>(bytes_of(description), kLiteral));
    }
  }
}

// Version 1's `[[` opens nothing, so it never counts towards the bound.
TEST(FormatDescriptionLexer, EscapedBracketsDoNotNest) {
  std::string description(1000, '[');
  Lexer<1> lexer(bytes_of(description), kLiteral);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(render(*lexer.next()), "open@" + std::to_string(i));
  EXPECT_FALSE(lexer.next());
}

TEST(FormatDescriptionLexer, EveryLocationCarriesTheLiteralSpan) {
  Lexer<2> lexer(bytes_of("a[b]\\q"), kLiteral);
  EXPECT_EQ(lexer.next()->value().value.span.end.proc_span, kLiteral);
  EXPECT_EQ(lexer.next()->value().location().proc_span, kLiteral);
  EXPECT_EQ(lexer.next()->value().value.span.start.proc_span, kLiteral);
  lexer.next();
  EXPECT_EQ(lexer.next()->error().proc_span, kLiteral);
}

// The exact count of top-level items, and the cheap bound on it, which must never fall below
// it: the item list is reserved from the bound.
TEST(FormatDescriptionLexer, TopLevelItemCounts) {
  const auto counts = [](int version, std::string_view description, std::size_t count) {
    SCOPED_TRACE("version " + std::to_string(version) + ": " + std::string(description));
    EXPECT_EQ(count_top_level_items(version, bytes_of(description)), count);
    EXPECT_GE(top_level_items_at_most(version, bytes_of(description)), count);
  };
  counts(2, "", 0);
  counts(2, "a]b", 1);
  counts(2, "[year]-[month]", 3);
  counts(2, "[year][month]", 2);
  counts(2, "-[year]", 2);
  // `a`, `[`, `b`, `\`, `c`: each escape is an item of its own.
  counts(2, "a\\[b\\\\c", 5);
  counts(1, "a\\[b\\\\c", 2);
  // Version 1: `[[` is one item of two brackets.
  counts(1, "a[[b", 3);
  counts(1, "[[[[[[", 3);
  // Brackets inside a component count for the bound only.
  counts(1, "x]y[optional [a[b]]]z", 3);
  // Text before the first escape, long enough to be searched, then runs of many bytes.
  std::string escapes(100, 'x');
  for (int i = 0; i < 600; ++i) escapes += "\\[";
  counts(2, escapes, 601);
}

// The conditional operations take only a token of their kind and leave errors in place.
TEST(FormatDescriptionLexed, ConditionalOperations) {
  Lexed<2> tokens = lex<2>(bytes_of("[ x]\\q"), kLiteral);
  EXPECT_FALSE(tokens.next_if_closing_bracket());
  EXPECT_FALSE(tokens.peek_closing_bracket());
  EXPECT_FALSE(tokens.next_if_whitespace());
  EXPECT_EQ(tokens.peek_opening_bracket(), (Location{0, kLiteral}));
  EXPECT_EQ(tokens.next_if_opening_bracket(), (Location{0, kLiteral}));
  EXPECT_FALSE(tokens.next_if_not_whitespace());
  EXPECT_EQ(text_of(**tokens.next_if_whitespace()), " ");
  EXPECT_FALSE(tokens.next_if_whitespace());
  EXPECT_EQ(text_of(**tokens.next_if_not_whitespace()), "x");
  EXPECT_EQ(tokens.peek_closing_bracket(), (Location{3, kLiteral}));
  EXPECT_EQ(tokens.next_if_closing_bracket(), (Location{3, kLiteral}));
  EXPECT_FALSE(tokens.next_if_whitespace());
  EXPECT_FALSE(tokens.next_if_not_whitespace());
  EXPECT_FALSE(tokens.next_if_opening_bracket());
  EXPECT_FALSE(tokens.peek_closing_bracket());
  EXPECT_EQ(render(*tokens.peek()), "error(invalid escape sequence)5-5");
  EXPECT_EQ(render(*tokens.next()), "error(invalid escape sequence)5-5");
  EXPECT_FALSE(tokens.next());
  EXPECT_FALSE(tokens.next_if_whitespace());
}

}  // namespace
}  // namespace morvel_macros::format_description::lexer
