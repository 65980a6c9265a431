#include "src/helpers/string_literal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "src/helpers/string.hpp"
#include "src/internal_error.hpp"

namespace morvel_macros {
namespace {

using proc_macro::Delimiter;
using proc_macro::Group;
using proc_macro::Ident;
using proc_macro::Literal;
using proc_macro::Punct;
using proc_macro::Spacing;

constexpr Span kLiteralSpan = Span::from_host(7);

std::string as_text(const string::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// `literal` (its source text) decodes to exactly `bytes`.
void ok(std::string_view literal, std::string_view bytes) {
  SCOPED_TRACE(literal);
  const Result<string::StringLiteral> decoded =
      string::parse(Literal(std::string(literal), kLiteralSpan));
  ASSERT_TRUE(decoded) << decoded.error().to_string();
  EXPECT_EQ(as_text(decoded->bytes), bytes);
  EXPECT_EQ(decoded->span, kLiteralSpan);
}

// `literal` fails with `message` at the literal.
void fails_at_literal(std::string_view literal, std::string_view message) {
  SCOPED_TRACE(literal);
  const Result<string::StringLiteral> decoded =
      string::parse(Literal(std::string(literal), kLiteralSpan));
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().to_string(), message);
  EXPECT_EQ(decoded.error().span_start(), kLiteralSpan);
  EXPECT_EQ(decoded.error().span_end(), kLiteralSpan);
}

// `literal` is not a string literal.
void not_a_string(std::string_view literal) { fails_at_literal(literal, "expected string literal"); }

// `literal` is one the compiler never hands over; decoding stops with `text`.
void unreachable(std::string_view literal, std::string_view text) {
  SCOPED_TRACE(literal);
  try {
    string::parse(Literal(std::string(literal), kLiteralSpan));
    ADD_FAILURE() << "decoded";
  } catch (const InternalError& error) {
    EXPECT_EQ(error.text(), text);
  }
}

TEST(StringLiteral, Strings) {
  ok(R"("[year]")", "[year]");
  ok(R"("")", "");
  ok(R"("\x41")", "A");
  ok(R"("\x7f")", "\x7F");
  ok(R"("\u{1F600}")", "\xF0\x9F\x98\x80");
  ok(R"("\u{1_F600}")", "\xF0\x9F\x98\x80");
  ok(R"("\u{e9}\u{20AC}\u{0}")", std::string_view("\xC3\xA9\xE2\x82\xAC\0", 6));
  ok(R"("\"\'\\\n\r\t\0")", std::string_view("\"'\\\n\r\t\0", 7));
  ok("\"\xC3\xA9\xE2\x82\xAC\"", "\xC3\xA9\xE2\x82\xAC");
  ok("\"a\r\nb\"", "a\nb");
  ok(R"("abc"suffix)", "abc");
  ok(R"("a\"b"x)", "a\"b");
}

// A backslash before a line break drops the break and every space, tab, line feed and
// carriage return after it, as the compiler does, and nothing else: other white space
// (U+00A0, U+3000, U+2028, a vertical tab, a form feed, the byte 0x85) stays.
TEST(StringLiteral, LineContinuations) {
  ok("\"a\\\n    b\"", "ab");
  ok("\"a\\\r\n\tb\"", "ab");
  ok("\"a\\\n \r\n\t\n b\"", "ab");
  ok("\"a\\\n\n\n  \\n\"", "a\n");
  ok("\"a\\\n\"", "a");
  ok("\"a\\\n\xC3\xA9\"", "a\xC3\xA9");
  ok("\"a\\\n\xC2\xA0" "b\"", "a\xC2\xA0" "b");
  ok("\"a\\\n \xE3\x80\x80 b\"", "a\xE3\x80\x80 b");
  ok("\"a\\\n\xE2\x80\xA8" "b\"", "a\xE2\x80\xA8" "b");
  ok("\"a\\\n\t\x0B\x0C b\"", "a\x0B\x0C b");
  ok("b\"a\\\n \t b\"", "ab");
  ok("b\"a\\\n\x85\xA0\x0B"
     "b\"",
     "a\x85\xA0\x0B"
     "b");
  ok("b\"a\\\n\x81\"", "a\x81");
}

TEST(StringLiteral, ByteStrings) {
  ok(R"(b"[year]")", "[year]");
  ok(R"(b"\xA0\xff")", "\xA0\xFF");
  ok(R"(b"\x00\"\'\\\n\r\t\0")", std::string_view("\0\"'\\\n\r\t\0", 8));
  ok("b\"a\r\nb\"", "a\nb");
  ok(R"(b"abc"suffix)", "abc");
}

// Raw literals keep everything between the quotes: backslashes, quotes, line endings.
TEST(StringLiteral, RawStrings) {
  ok(R"(r"a\n")", "a\\n");
  ok(R"-(r#"say "hi""#)-", "say \"hi\"");
  ok(R"-(r##"a"#b"##)-", "a\"#b");
  ok(R"(br"a\n")", "a\\n");
  ok(R"-(br#"x"y"#)-", "x\"y");
  ok("r\"a\r\nb\"", "a\r\nb");
  ok(R"(r"")", "");
  ok(R"-(r#"abc"#suffix)-", "abc");
}

TEST(StringLiteral, OtherLiterals) {
  not_a_string("'a'");
  not_a_string("b'a'");
  not_a_string(R"(c"a")");
  not_a_string(R"(cr"a")");
  not_a_string("1");
  not_a_string("1.5f32");
  not_a_string("");
}

// The compiler reports these escapes itself and still hands the literal over: an ordinary
// error at the literal, never an internal one.
TEST(StringLiteral, EscapesTheCompilerRejects) {
  for (std::string_view literal :
       {R"("\q")", R"(b"\q")", R"(b"\u{41}")", R"("\xZ1")", R"("\x4")", R"(b"\x")", R"("\x80")",
        R"("\xff")", R"("\u{}")", R"("\u{_1}")", R"("\u{1g}")", R"("\u0041")", R"("\u{41")",
        R"("\u{1234567}")", R"("\u{0000041}")", R"("\u{D800}")", R"("\u{DFFF}")",
        R"("\u{110000}")", R"("ok\q\n")", "\"\\\xC3\xA9\""}) {
    fails_at_literal(literal, "invalid escape in string literal");
  }
  // At the edges of what the compiler accepts.
  ok(R"("\u{10FFFF}")", "\xF4\x8F\xBF\xBF");
  ok(R"("\u{00_00_41}")", "A");
  ok(R"("\u{D7FF}\u{E000}")", "\xED\x9F\xBF\xEE\x80\x80");
  // A lone carriage return, which the compiler rejects too, is kept as written.
  ok("\"a\rb\r\"", "a\rb\r");
}

TEST(StringLiteral, TextsTheCompilerNeverHandsOver) {
  constexpr std::string_view kUnterminated =
      "internal error: entered unreachable code: internal error: unterminated string literal";
  unreachable(R"(r"abc)", "had a string without trailing \"");
  unreachable(R"(r#")", "had a string without trailing \"");
  unreachable(R"(br)", "had a string without trailing \"");
  unreachable(R"("abc)", kUnterminated);
  unreachable(R"(b"abc\")", kUnterminated);
}

constexpr Span kFirst = Span::from_host(1);
constexpr Span kSecond = Span::from_host(2);

TokenCursor cursor(std::vector<TokenTree> trees) {
  return TokenCursor(TokenStream(std::move(trees)));
}

TokenTree punct(char ch, Span span) { return with_span(Punct(ch, Spacing::Alone), span); }

void fails(std::vector<TokenTree> trees, std::string_view message, Span at) {
  TokenCursor input = cursor(std::move(trees));
  const Result<string::StringLiteral> result = get_string_literal(input);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), message);
  EXPECT_EQ(result.error().span_start(), at);
  EXPECT_EQ(result.error().span_end(), at);
}

TEST(GetStringLiteral, TakesTheOneLiteral) {
  TokenCursor input = cursor({Literal(R"(r"[x]")", kFirst)});
  const Result<string::StringLiteral> result = get_string_literal(input);
  ASSERT_TRUE(result);
  EXPECT_EQ(as_text(result->bytes), "[x]");
  EXPECT_EQ(result->span, kFirst);
  EXPECT_EQ(input.peek(), nullptr);
}

TEST(GetStringLiteral, Rejected) {
  fails({}, "expected string literal", Span::mixed_site());
  fails({Ident("x", kFirst)}, "expected string literal", kFirst);
  fails({punct(',', kFirst)}, "expected string literal", kFirst);
  fails({with_span(Group(Delimiter::Parenthesis, TokenStream()), kFirst)},
        "expected string literal", kFirst);
  fails({Literal("'a'", kFirst)}, "expected string literal", kFirst);
  // A second tree is reported whatever the first is, and whatever follows it.
  fails({Literal(R"("a")", kFirst), Literal(R"("b")", kSecond)}, R"(unexpected token: "b")",
        kSecond);
  fails({Ident("x", kFirst), punct(',', kSecond), Ident("y", kFirst)}, "unexpected token: ,",
        kSecond);
}

}  // namespace
}  // namespace morvel_macros
