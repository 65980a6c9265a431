#include "src/proc_macro/source_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvel_macros::proc_macro {
namespace {

// A tree in a form that shows everything the lexer decides: `Ident(a)`, `Literal(1u8)`,
// `Punct(+)` (alone) or `Punct(+ joint)`, and a group as its delimiters around its trees.
std::string describe(const TokenStream& stream);

std::string describe(const TokenTree& tree) {
  if (const Ident* ident = tree.ident()) return "Ident(" + std::string(ident->text()) + ")";
  if (const Literal* literal = tree.literal())
    return "Literal(" + std::string(literal->text()) + ")";
  if (const Punct* punct = tree.punct()) {
    return std::string("Punct(") + punct->as_char() +
           (punct->spacing() == Spacing::Joint ? " joint)" : ")");
  }
  const Group& group = *tree.group();
  const std::string inner = group.stream().empty() ? " " : " " + describe(group.stream()) + " ";
  switch (group.delimiter()) {
    case Delimiter::Parenthesis:
      return "(" + inner + ")";
    case Delimiter::Bracket:
      return "[" + inner + "]";
    case Delimiter::Brace:
      return "{" + inner + "}";
    case Delimiter::None:
      return "<" + inner + ">";
  }
  return "";
}

std::string describe(const TokenStream& stream) {
  std::string out;
  for (const TokenTree& tree : stream) {
    // The separator goes in only once something has been written, so there is no leading space.
    if (!out.empty()) out += ' ';
    out += describe(tree);
  }
  return out;
}

void ok(std::string_view source, std::string_view trees) {
  SCOPED_TRACE(source);
  SourceSpans spans;
  auto lexed = lex(source, spans);
  // The assertion leaves the helper on failure, which keeps the next line from dereferencing an
  // error.
  ASSERT_TRUE(lexed) << lexed.error().message;
  EXPECT_EQ(describe(*lexed), trees);
}

// `covered` is the source text of the error's range.
void fail(std::string_view source, std::string_view message, std::string_view covered) {
  // Names the source in the failure output, since all rows of a table fail at the same helper
  // line.
  SCOPED_TRACE(source);
  SourceSpans spans;
  auto lexed = lex(source, spans);
  ASSERT_FALSE(lexed) << describe(*lexed);
  EXPECT_EQ(lexed.error().message, message);
  // The range is in bytes and half open, so a two-byte character such as `é` is cut out whole.
  const ByteRange range = lexed.error().range;
  EXPECT_EQ(source.substr(range.begin, range.end - range.begin), covered);
}

// The source text every tree's span covers, in tree order, a group before its contents.
void collect_covered(const TokenStream& stream, const SourceSpans& spans, std::string_view source,
                     std::size_t base_offset, std::vector<std::string>& out) {
  for (const TokenTree& tree : stream) {
    const ByteRange range = spans.range(tree.span());
    // Spans count from the start of the file, while `source` may begin at `base_offset`, which has
    // to be subtracted before indexing.
    out.emplace_back(source.substr(range.begin - base_offset, range.end - range.begin));
    if (const Group* group = tree.group()) {
      collect_covered(group->stream(), spans, source, base_offset, out);
    }
  }
}

std::vector<std::string> covered_by_trees(std::string_view source, std::size_t base_offset = 0) {
  SourceSpans spans;
  auto lexed = lex(source, spans, base_offset);
  EXPECT_TRUE(lexed) << lexed.error().message;
  std::vector<std::string> out;
  // After a lex failure the result stays empty, and the expectation above has already recorded the
  // error.
  if (lexed) collect_covered(*lexed, spans, source, base_offset, out);
  return out;
}

TEST(SourceLexer, Identifiers) {
  ok("a _ _a a1 self", "Ident(a) Ident(_) Ident(_a) Ident(a1) Ident(self)");
  ok("r#fn r#a", "Ident(r#fn) Ident(r#a)");
  ok("naïve 日本 Δx _é", "Ident(naïve) Ident(日本) Ident(Δx) Ident(_é)");
  // A combining mark continues an identifier but cannot start one.
  ok("e\u0301", "Ident(e\u0301)");
  fail("\u0301e", "unknown start of token: \\u{301}", "\u0301");
  // Unicode 15 letters (U+1E4D0), and characters that Unicode 15 leaves unassigned, which the
  // compiler's newer Unicode may have made letters; a character known to be no letter (a
  // no-break space, a noncharacter) is still refused.
  ok("\U0001E4D0 a\U0001E4D0 \u0378 a\u0378",
     "Ident(\U0001E4D0) Ident(a\U0001E4D0) Ident(\u0378) Ident(a\u0378)");
  fail("a \u00A0", "unknown start of token: \\u{a0}", "\u00A0");
  fail("a \uFDD0", "unknown start of token: \\u{fdd0}", "\uFDD0");
  // Emoji make an identifier, with what follows them and zero-width joiners, which the
  // compiler rejects only after the whole file: the lexer hands over where each one is. A
  // quote after one does not make it an unknown prefix.
  {
    constexpr std::string_view source = "a \U0001F600b\u200D\u00A9 c\u00A9\"x\"";
    SourceSpans spans;
    LateLexErrors late;
    auto lexed = lex(source, spans, 0, Edition::Rust2021, &late);
    const std::vector<ByteRange>& emoji = late.emoji_identifiers;
    ASSERT_TRUE(lexed);
    EXPECT_EQ(describe(*lexed),
              "Ident(a) Ident(\U0001F600b\u200D\u00A9) Ident(c\u00A9) Literal(\"x\")");
    ASSERT_EQ(emoji.size(), 2U);
    EXPECT_EQ(source.substr(emoji[0].begin, emoji[0].end - emoji[0].begin),
              "\U0001F600b\u200D\u00A9");
    EXPECT_EQ(source.substr(emoji[1].begin, emoji[1].end - emoji[1].begin), "c\u00A9");
  }
  fail("r#crate", "`crate` cannot be a raw identifier", "r#crate");
  fail("r#_", "`_` cannot be a raw identifier", "r#_");
  fail("a foo\"bar\"", "prefix `foo` is unknown", "foo");
  fail("x#", "prefix `x` is unknown", "x");
  fail("bx'a'", "prefix `bx` is unknown", "bx");
}

TEST(SourceLexer, Lifetimes) {
  ok("'a", "Punct(' joint) Ident(a)");
  ok("&'static str", "Punct(&) Punct(' joint) Ident(static) Ident(str)");
  ok("'r#fn", "Punct(' joint) Ident(r#fn)");
  ok("<'a>", "Punct(<) Punct(' joint) Ident(a) Punct(>)");
  // The quote of a lifetime is no punctuation that a punct before it joins.
  ok("+'a", "Punct(+) Punct(' joint) Ident(a)");
  fail("'1a", "lifetimes cannot start with a number", "'1a");
  // Which the compiler reports only after every other error, so with somewhere to put it the
  // lexer goes on and hands over where it is. Such a lifetime is no reserved prefix: a `#`
  // after it is a punct of its own.
  struct Late {
    std::string_view source;
    std::string_view trees;
  };
  for (const Late& c : {Late{"x '1a y", "Ident(x) Punct(' joint) Ident(1a) Ident(y)"},
                        Late{"x '1a#y", "Ident(x) Punct(' joint) Ident(1a) Punct(#) Ident(y)"}}) {
    SCOPED_TRACE(std::string(c.source));
    SourceSpans spans;
    LateLexErrors late;
    auto lexed = lex(c.source, spans, 0, Edition::Rust2021, &late);
    ASSERT_TRUE(lexed);
    EXPECT_EQ(describe(*lexed), c.trees);
    ASSERT_EQ(late.numeric_lifetimes.size(), 1U);
    EXPECT_EQ(late.numeric_lifetimes[0], (ByteRange{2, 5}));
  }
}

TEST(SourceLexer, PunctuationSpacing) {
  // A punct is joint when another punct follows with nothing between, so the last of a run is
  // alone.
  ok("a += 1", "Ident(a) Punct(+ joint) Punct(=) Literal(1)");
  ok("+ =", "Punct(+) Punct(=)");
  ok("::a::b", "Punct(: joint) Punct(:) Ident(a) Punct(: joint) Punct(:) Ident(b)");
  ok("..=", "Punct(. joint) Punct(. joint) Punct(=)");
  ok("=> -> <<=",
     "Punct(= joint) Punct(>) Punct(- joint) Punct(>) Punct(< joint) Punct(< joint) Punct(=)");
  // Joining depends on adjacency, not on forming an operator: `;,` is joint too.
  ok("$x #! @ ~ ? % ^ | ;,",
     "Punct($) Ident(x) Punct(# joint) Punct(!) Punct(@) Punct(~) Punct(?) Punct(%) Punct(^) "
     "Punct(|) Punct(; joint) Punct(,)");
  // A punct before a group, a literal or an identifier is alone.
  ok("!(a)-1", "Punct(!) ( Ident(a) ) Punct(-) Literal(1)");
  // A comment between two puncts separates them.
  ok("-/**/= -//c\n=", "Punct(-) Punct(=) Punct(-) Punct(=)");
  ok("a/b", "Ident(a) Punct(/) Ident(b)");
}

TEST(SourceLexer, NumberLiterals) {
  // Literals keep their spelling, with underscores, base prefix and suffix.
  ok("0 1_000 0x1F_u8 0o17 0b1010_i64 1u32",
     "Literal(0) Literal(1_000) Literal(0x1F_u8) Literal(0o17) Literal(0b1010_i64) Literal(1u32)");
  ok("1.0e-5f64 2.5E+3 1e10 1_f32 0.5",
     "Literal(1.0e-5f64) Literal(2.5E+3) Literal(1e10) Literal(1_f32) Literal(0.5)");
  ok("2.5E-3_f32", "Literal(2.5E-3_f32)");
  // `1.` is a float, but a `.` before another `.` or an identifier is punctuation.
  ok("1.", "Literal(1.)");
  ok("1. + 2", "Literal(1.) Punct(+) Literal(2)");
  ok("1.foo", "Literal(1) Punct(.) Ident(foo)");
  ok("1..2", "Literal(1) Punct(. joint) Punct(.) Literal(2)");
  // The lexer knows nothing of field access, so `0.1` after the dot is one float.
  ok("x.0.1", "Ident(x) Punct(.) Literal(0.1)");
  ok("1.0.0", "Literal(1.0) Punct(.) Literal(0)");
  // In hexadecimal `e` is a digit, so this is an integer without an exponent.
  ok("0x1e5", "Literal(0x1e5)");
  // A suffix is any identifier: the compiler checks it only where the literal is used.
  ok("1foo 0b1f32", "Literal(1foo) Literal(0b1f32)");
  fail("0x", "no valid digits found for number", "0x");
  // Neither the underscore nor the suffix counts as a digit.
  fail("0b_u8", "no valid digits found for number", "0b_u8");
  // The error covers only the offending digit, unlike the missing-digit errors, which cover the
  // whole number.
  fail("0b102", "invalid digit for a base 2 literal", "2");
  fail("0o178", "invalid digit for a base 8 literal", "8");
  fail("1e", "expected at least one digit in exponent", "1e");
  // The sign is accepted, but `f32` supplies no digit for the exponent.
  fail("1.5e+f32", "expected at least one digit in exponent", "1.5e+f32");
  fail("0x1.5", "hexadecimal float literal is not supported", "0x1.5");
  // After binary digits, `e3` is read as an exponent and refused, while the `f32` of `0b1f32`
  // above is just a suffix.
  fail("0b1e3", "binary float literal is not supported", "0b1e3");
  fail("0o7.0", "octal float literal is not supported", "0o7.0");
}

TEST(SourceLexer, CharacterAndByteLiterals) {
  ok("'a' '\\n' '\\'' '\"' '\\u{1F600}' '字' '\\x7f'",
     "Literal('a') Literal('\\n') Literal('\\'') Literal('\"') Literal('\\u{1F600}') "
     "Literal('字') Literal('\\x7f')");
  ok("b'a' b'\\xFF' b'\\0' 'a'suffix",
     "Literal(b'a') Literal(b'\\xFF') Literal(b'\\0') Literal('a'suffix)");
  ok("'/'", "Literal('/')");
  fail("''", "empty character literal", "");
  fail("'ab'", "character literal may only contain one codepoint", "'ab'");
  fail("'\\na'", "character literal may only contain one codepoint", "'\\na'");
  // `'a` is a lifetime; what follows it is lexed on its own.
  fail("'a\\q'", "unknown start of token: \\", "\\");
  fail("'\t'", "character constant must be escaped: `\\t`", "\t");
  fail("'''", "character constant must be escaped: `'`", "'");
  fail("b'\n'", "byte constant must be escaped: `\\n`", "\n");
  fail("'\\q'", "unknown character escape: `q`", "q");
  fail("b'\\q'", "unknown byte escape: `q`", "q");
  fail("'\\é'", "unknown character escape: `\\u{e9}`", "é");
  fail("'a'_", "underscore literal suffix is not allowed", "_");
  fail("'\\x80'", "out of range hex escape", "\\x80");
  fail("b'é'", "non-ASCII character in byte literal", "é");
  fail("b'\\u{41}'", "unicode escape in byte string", "\\u{41}");
  // An unclosed quote stops at a line end, as the compiler's does.
  fail("' x\ny", "unterminated character literal", "' x");
  fail("b'a", "unterminated byte constant", "'a");
}

TEST(SourceLexer, StringLiterals) {
  ok("\"a\\\"b\" \"\\x7F\\t\\0\\\\\" \"é\"suffix",
     "Literal(\"a\\\"b\") Literal(\"\\x7F\\t\\0\\\\\") Literal(\"é\"suffix)");
  ok("\"\\u{1F600} \\u{1_F6_00} \\u{0}\"", "Literal(\"\\u{1F600} \\u{1_F6_00} \\u{0}\")");
  // A line continuation, and a CRLF line end inside the string.
  ok("\"a\\\n    b\" \"a\r\nb\"", "Literal(\"a\\\n    b\") Literal(\"a\nb\")");
  ok("b\"\\xFF\\x00\" c\"\\xFF\\u{1F600}\"",
     "Literal(b\"\\xFF\\x00\") Literal(c\"\\xFF\\u{1F600}\")");
  fail("\"abc", "unterminated double quote string", "\"abc");
  fail("f(\"abc)\n", "unterminated double quote string", "\"abc)\n");
  fail("\"a\\\"", "unterminated double quote string", "\"a\\\"");
  fail("b\"abc", "unterminated double quote byte string", "\"abc");
  fail("c\"abc", "unterminated C string", "\"abc");
  fail("\"\\q\"", "unknown character escape: `q`", "q");
  fail("\"\\\r\"", "unknown character escape: `\\r`", "\r");
  fail("\"\\x80\"", "out of range hex escape", "\\x80");
  fail("\"\\x4\"", "numeric character escape is too short", "\\x4");
  fail("\"\\xg0\"", "invalid character in numeric character escape: `g`", "g");
  fail("\"\\u1234\"", "incorrect unicode escape sequence", "\\u1");
  fail("\"\\u\"", "incorrect unicode escape sequence", "\\u");
  fail("\"\\u{}\"", "empty unicode escape", "\\u{}");
  fail("\"\\u{_1}\"", "invalid start of unicode escape: `_`", "_");
  fail("\"\\u{12\"", "unterminated unicode escape", "\\u{12");
  fail("\"\\u{12g}\"", "invalid character in unicode escape: `g`", "g");
  fail("\"\\u{1234567}\"", "overlong unicode escape", "\\u{1234567}");
  fail("\"\\u{110000}\"", "invalid unicode character escape", "\\u{110000}");
  fail("\"\\u{D800}\"", "invalid unicode character escape", "\\u{D800}");
  fail("b\"\\u{41}\"", "unicode escape in byte string", "\\u{41}");
  fail("\"a\rb\"", "bare CR not allowed in string, use `\\r` instead", "\r");
  fail("b\"é\"", "non-ASCII character in byte string literal", "é");
  // A suffix may begin with `_`, but not be `_` alone; a number's `_` is one of its digits.
  ok("\"a\"_b 1_ 1.0_", "Literal(\"a\"_b) Literal(1_) Literal(1.0_)");
  fail("\"Foo\"_", "underscore literal suffix is not allowed", "_");
  fail("br#\"a\"#_", "underscore literal suffix is not allowed", "_");
  fail("c\"a\\0\"", "null characters in C string literals are not supported", "\\0");
  fail("c\"\\x00\"", "null characters in C string literals are not supported", "\\x00");
  fail("c\"\\u{0}\"", "null characters in C string literals are not supported", "\\u{0}");
  fail(std::string_view("c\"\0\"", 4), "null characters in C string literals are not supported",
       std::string_view("\0", 1));
  // The end is found before the escapes are checked, so an unclosed string reports that.
  fail("\"\\q", "unterminated double quote string", "\"\\q");
}

TEST(SourceLexer, RawStringLiterals) {
  ok("r\"a\\b\" r#\"say \"hi\"\"# r##\"a\"#b\"##",
     "Literal(r\"a\\b\") Literal(r#\"say \"hi\"\"#) Literal(r##\"a\"#b\"##)");
  ok("br\"\\x\" cr#\"é\"#s", "Literal(br\"\\x\") Literal(cr#\"é\"#s)");
  // More closing marks than opening ones: the rest is punctuation.
  ok("r#\"a\"##", "Literal(r#\"a\"#) Punct(#)");
  ok("r#\"\"#", "Literal(r#\"\"#)");
  // An unclosed raw string is marked at its start, its delimitation up to the bad character.
  fail("r#\"abc\"", "unterminated raw string", "");
  fail("br##\"a\"#", "unterminated raw string", "");
  fail("r##x\"\"##", "found invalid character; only `#` is allowed in raw string delimitation: x",
       "r##x");
  fail("r#", "found invalid character; only `#` is allowed in raw string delimitation: \\u{0}",
       "r#");
  fail("r\"a\rb\"", "bare CR not allowed in raw string", "\r");
  // The compiler reads a CRLF as LF before it lexes: a raw string holds no CR.
  ok("r\"a\r\nb\" br#\"\r\n\"#", "Literal(r\"a\nb\") Literal(br#\"\n\"#)");
  fail("r\"a\r\rb\"", "bare CR not allowed in raw string", "\r");
  fail("br\"é\"", "non-ASCII character in raw byte string literal", "é");
  fail(std::string_view("cr\"\0\"", 5), "null characters in C string literals are not supported",
       std::string_view("\0", 1));
  const std::string hashes(256, '#');
  fail("r" + hashes + "\"a\"" + hashes,
       "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found 256",
       "r" + hashes);
  ok("r" + hashes.substr(1) + "\"a\"" + hashes.substr(1),
     "Literal(r" + hashes.substr(1) + "\"a\"" + hashes.substr(1) + ")");
}

TEST(SourceLexer, Comments) {
  ok("a // b\nc /* d /* e */ f */ g", "Ident(a) Ident(c) Ident(g)");
  ok("//// not doc\n/**/ /*** not doc */ a", "Ident(a)");
  ok("/// x", "Punct(#) [ Ident(doc) Punct(=) Literal(\" x\") ]");
  ok("//! x\r\n", "Punct(#) Punct(!) [ Ident(doc) Punct(=) Literal(\" x\") ]");
  ok("/** a\n b */", "Punct(#) [ Ident(doc) Punct(=) Literal(\" a\\n b \") ]");
  ok("/** a\r\n b */", "Punct(#) [ Ident(doc) Punct(=) Literal(\" a\\n b \") ]");
  ok("/*! a */", "Punct(#) Punct(!) [ Ident(doc) Punct(=) Literal(\" a \") ]");
  ok("///don't \"q\" \\", "Punct(#) [ Ident(doc) Punct(=) Literal(\"don\\'t \\\"q\\\" \\\\\") ]");
  fail("a /* b", "unterminated block comment", "/* b");
  fail("/* /* */", "unterminated block comment", "/* /* */");
  fail("/** b", "unterminated block doc-comment", "/** b");
  fail("/// a\rb\n", "bare CR not allowed in doc-comment", "\r");
  // A CR that ends the text is no CRLF's.
  fail("//! a\r", "bare CR not allowed in doc-comment", "\r");
  fail("/** a\rb */", "bare CR not allowed in block doc-comment", "\r");
}

TEST(SourceLexer, Groups) {
  ok("f(a, [b], {c})", "Ident(f) ( Ident(a) Punct(,) [ Ident(b) ] Punct(,) { Ident(c) } )");
  ok("() [[]] {}", "( ) [ [ ] ] { }");
  // A mismatch is reported at the group it ends; an unclosed group at the end of the text.
  fail("a)", "unexpected closing delimiter: `)`", ")");
  fail("(a]", "mismatched closing delimiter: `]`", "(");
  fail("{(})", "mismatched closing delimiter: `}`", "(");
  fail("f(a, [b)", "mismatched closing delimiter: `)`", "[");
  fail("f(a, (b)", "this file contains an unclosed delimiter", "");
  // A mismatch is reported after every other lex error, as rustc orders them.
  fail("(a] \"\\q\"", "unknown character escape: `q`", "q");
}

// The changes the lexer's errors suggest, as `message|begin-end:text;...`, each as rustc 1.95
// suggests it (its JSON output on the same text).
TEST(SourceLexer, Suggestions) {
  const struct {
    std::string_view source;
    std::string_view suggestion;
  } cases[] = {
      {"'\\q'",
       "if you meant to write a literal backslash (perhaps escaping in a regular expression), "
       "consider a raw string literal|0-4:r\"\\q\""},
      {"\"\\q\"x",
       "if you meant to write a literal backslash (perhaps escaping in a regular expression), "
       "consider a raw string literal|0-4:r\"\\q\""},
      {"\"\\u12\"", "format of unicode escape sequences uses braces|1-5:\\u{12}"},
      {"\"\\u{12\"", "terminate the unicode escape|6-6:}"},
      {"b'\u00E9'",
       "if you meant to use the unicode code point for '\u00E9', use a \\xHH escape|2-4:\\xE9"},
      {"b\"\u4E2D\"",
       "if you meant to use the UTF-8 encoding of '\u4E2D', use \\xHH escapes|2-5:\\xE4\\xB8\\xAD"},
      {"'ab'", "if you meant to write a string literal, use double quotes|0-1:\";3-4:\""},
      {"'\t'", "escape the character|1-2:\\t"},
      {"rb\"x\"", "use `br` for a raw byte string|0-2:br"},
      {"x\"y\"", "consider inserting whitespace here|1-1: "},
      {"r##\"a\"#", "consider terminating the string here|6-7:##"},
      // After a lifetime, a quote that a prefix or nothing closes: a string was meant.
      {"'hello world'",
       "if you meant to write a string literal, use double quotes|0-1:\";12-13:\""},
      {"'a '", "if you meant to write a string literal, use double quotes|0-1:\";3-4:\""},
      // Look-alikes of ASCII: the text meant, repeated as the character is; quotation marks
      // around text make a string.
      {"\u201Chi\u201D",
       "Unicode characters '\u201C' (Left Double Quotation Mark) and '\u201D' (Right Double "
       "Quotation Mark) look like '\"' (Quotation Mark), but are not|0-8:\"hi\""},
      {"\u2013\u2013",
       "Unicode character '\u2013' (En Dash) looks like '-' (Minus/Hyphen), but it is not|0-6:--"},
      // An emoji that looks like punctuation is no identifier.
      {"a \u2796 b",
       "Unicode character '\u2796' (Heavy Minus Sign) looks like '-' (Minus/Hyphen), but it is "
       "not|2-5:-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    SourceSpans spans;
    auto lexed = lex(c.source, spans);
    ASSERT_FALSE(lexed);
    ASSERT_EQ(lexed.error().suggestions.size(), 1U);
    const LexSuggestion& suggestion = lexed.error().suggestions.front();
    std::string shown = suggestion.message + "|";
    for (const auto& [range, text] : suggestion.parts) {
      if (!shown.ends_with('|')) shown += ';';
      shown += std::to_string(range.begin) + "-" + std::to_string(range.end) + ":" + text;
    }
    EXPECT_EQ(shown, c.suggestion);
  }
}

// Each place a delimiter error marks, as `offset^label` for a primary one and `offset-label`
// for another, in the order rustc 1.95 lists them (its JSON output on the same text).
TEST(SourceLexer, DelimiterErrorLabels) {
  const struct {
    std::string_view source;
    std::string_view labels;
  } cases[] = {
      {"f(1]", "3^mismatched closing delimiter 1^unclosed delimiter"},
      // The open brace indented as the closing one is what it was possibly meant for.
      {"fn f() {\n    g(1\n}\n",
       "17^mismatched closing delimiter 7-closing delimiter possibly meant for this "
       "14^unclosed delimiter"},
      {"fn f() {\n    if x {\n        g();\n}\n",
       "7-unclosed delimiter 18-this delimiter might not be properly closed... "
       "33-...as it matches this but it has different indentation 35^"},
      {"fn f() {\n}\n}\n",
       "7-this opening brace... 9-...matches this closing brace "
       "11^unexpected closing delimiter"},
      // An empty block inside the suspicious one is pointed out.
      {"fn f() {\n  if a {\n    if b {}\n}\n",
       "7-unclosed delimiter 16-this delimiter might not be properly closed... "
       "30-...as it matches this but it has different indentation "
       "27-block is empty, you might have not meant to close it 32^"},
      // An unexpected brace at the top takes the mismatched parentheses and brackets as its own.
      {"{\n a(b[c)];\n}\n",
       "6-the nearest open delimiter 8-missing open `(` for this delimiter "
       "0-the nearest open delimiter 9-missing open `[` for this delimiter "
       "12^unexpected closing delimiter"},
      {"((((((((",
       "0-unclosed delimiter 1-unclosed delimiter 2-unclosed delimiter "
       "3-unclosed delimiter 4-unclosed delimiter "
       "5-another 3 unclosed delimiters begin from here 8^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    SourceSpans spans;
    auto lexed = lex(c.source, spans);
    ASSERT_FALSE(lexed);
    std::string labels;
    for (const LexLabel& label : lexed.error().labels) {
      if (!labels.empty()) labels += ' ';
      labels += std::to_string(label.range.begin) + (label.primary ? "^" : "-") + label.text;
    }
    EXPECT_EQ(labels, c.labels);
  }
}

TEST(SourceLexer, NestingIsBounded) {
  const std::string deepest = std::string(kMaxGroupDepth, '[') + std::string(kMaxGroupDepth, ']');
  SourceSpans spans;
  EXPECT_TRUE(lex(deepest, spans));
  // The extra level uses a different bracket, which shows that all kinds count towards one depth.
  // The error covers the first delimiter past the limit.
  const std::string source =
      std::string(kMaxGroupDepth, '(') + "[x]" + std::string(kMaxGroupDepth, ')');
  fail(source,
       "too many nested delimiters: at most " + std::to_string(kMaxGroupDepth) +
           " may be open at once",
       "[");
}

TEST(SourceLexer, WhitespaceAndStrayCharacters) {
  // A byte order mark is skipped at the very start; a later one is refused below.
  ok("\xEF\xBB\xBF a\t\r\n\f\v\u0085\u200E\u2029b", "Ident(a) Ident(b)");
  fail("a \\ b", "unknown start of token: \\", "\\");
  fail("a ` b", "unknown start of token: `", "`");
  fail("x €", "unknown start of token: \\u{20ac}", "€");
  fail("a \x01", "unknown start of token: \\u{1}", "\x01");
  fail("a \xEF\xBB\xBF", "unknown start of token: \\u{feff}", "\xEF\xBB\xBF");
  fail("a \xFF b", "stream did not contain valid UTF-8", "\xFF");
  // An overlong encoding of null, and below it an encoded surrogate: both are invalid UTF-8, and
  // only the first byte is covered.
  fail("\xC0\x80", "stream did not contain valid UTF-8", "\xC0");
  fail("\xED\xA0\x80", "stream did not contain valid UTF-8", "\xED");
}

// A shebang line is skipped: `#!` at the very start (after a byte order mark), unless the
// first token after it, past whitespace and plain comments, is the `[` of `#![...]`.
TEST(SourceLexer, ShebangLine) {
  ok("#!/usr/bin/env run-cargo-script\nfn", "Ident(fn)");
  ok("\xEF\xBB\xBF#!x y\r\nz", "Ident(z)");
  ok("#!", "");
  // A doc comment is not a plain comment, so the search for `[` stops there and the whole first
  // line is skipped as a shebang.
  ok("#!/// doc\n[x]", "[ Ident(x) ]");
  ok("#![x]", "Punct(# joint) Punct(!) [ Ident(x) ]");
  ok("#! /* c */ // c\n [x]", "Punct(# joint) Punct(!) [ Ident(x) ]");
  // The leading space means `#!` is not at the very start, so it is lexed as punctuation.
  ok(" #!x", "Punct(# joint) Punct(!) Ident(x)");
  // `prefix'x` would be an error if it were lexed, so the skipped line is never tokenized. The
  // span of `y` still counts the skipped bytes.
  EXPECT_EQ(covered_by_trees("#!prefix'x\ny"), (std::vector<std::string>{"y"}));
}

// Lex errors carry the compiler's error code where it has one.
TEST(SourceLexer, ErrorsCarryTheCompilersCodes) {
  // An empty `code` means the error has none.
  struct Row {
    std::string_view source;
    std::string_view code;
  };
  for (const Row& row : {
           Row{"\"abc", "E0765"},
           Row{"b\"abc", "E0766"},
           Row{"c\"abc", "E0767"},
           Row{"'\\x41", "E0762"},
           Row{"b'\\x41", "E0763"},
           Row{"r#\"a\"", "E0748"},
           Row{"br\"a", "E0748"},
           Row{"/* a", "E0758"},
           Row{"/** a", "E0758"},
           Row{"0x", "E0768"},
           Row{"1e", ""},
           Row{"\"\\q\"", ""},
           Row{"(]", ""},
       }) {
    SCOPED_TRACE(row.source);
    SourceSpans spans;
    auto lexed = lex(row.source, spans);
    ASSERT_FALSE(lexed);
    EXPECT_EQ(lexed.error().code, row.code);
  }
}

TEST(SourceLexer, SpansCoverTheSource) {
  // Trees that share one piece of source share its span: both halves of `'a` cover the lifetime,
  // and the five trees of the doc attribute each cover the comment.
  EXPECT_EQ(covered_by_trees("f(x, 'a) b\"q\" /// d"),
            (std::vector<std::string>{"f", "(x, 'a)", "x", ",", "'a", "'a", "b\"q\"", "/// d",
                                      "/// d", "/// d", "/// d", "/// d"}));
  // Text taken from the middle of a file: spans are offsets into the file.
  EXPECT_EQ(covered_by_trees("12:60", 40), (std::vector<std::string>{"12", ":", "60"}));
  SourceSpans spans;
  auto lexed = lex("12:60", spans, 40);
  ASSERT_TRUE(lexed);
  // The third tree, `60`, starts at byte 3 of the text: 40 + 3 = 43, ending before 45.
  EXPECT_EQ(spans.range(lexed->trees()[2].span()), (ByteRange{43, 45}));
  auto error = lex("1 )", spans, 40);
  ASSERT_FALSE(error);
  // Error ranges are shifted too: the `)` at byte 2 is reported at 42.
  EXPECT_EQ(error.error().range, (ByteRange{42, 43}));
}

// What lexing `source` as `edition` gives: the trees, or the error and the text it covers.
std::string outcome(std::string_view source, Edition edition) {
  SourceSpans spans;
  auto lexed = lex(source, spans, 0, edition);
  if (lexed) return describe(*lexed);
  const ByteRange range = lexed.error().range;
  return "error: " + lexed.error().message + " at `" +
         std::string(source.substr(range.begin, range.end - range.begin)) + "`";
}

// The rules that differ between editions, each case as the 2015 and 2018, the 2021 and the
// 2024 lexer take it (2015 and 2018 lex alike).
TEST(SourceLexer, FollowsTheEdition) {
  struct Case {
    std::string_view source;
    std::string_view before_2021;
    std::string_view in_2021;
    std::string_view in_2024;
  };
  constexpr std::string_view kSame2021 = "";  // as in 2021
  const Case cases[] = {
      // Reserved prefixes: an identifier directly before a string, a character or `#`.
      {"z\"hey\"", "Ident(z) Literal(\"hey\")", "error: prefix `z` is unknown at `z`", kSame2021},
      {"z'a'", "Ident(z) Literal('a')", "error: prefix `z` is unknown at `z`", kSame2021},
      {"foo#[attr]", "Ident(foo) Punct(#) [ Ident(attr) ]",
       "error: prefix `foo` is unknown at `foo`", kSame2021},
      {"#name = #kind#value",
       "Punct(#) Ident(name) Punct(=) Punct(#) Ident(kind) Punct(#) Ident(value)",
       "error: prefix `kind` is unknown at `kind`", kSame2021},
      {"rb\"x\"", "Ident(rb) Literal(\"x\")", "error: prefix `rb` is unknown at `rb`", kSame2021},
      // A lifetime directly before `#`.
      {"'ab#", "Punct(' joint) Ident(ab) Punct(#)", "error: prefix `'ab` is unknown at `'ab`",
       kSame2021},
      // C strings: before 2021, `c` is an identifier.
      {"c\"\\0\"", "Ident(c) Literal(\"\\0\")",
       "error: null characters in C string literals are not supported at `\\0`", kSame2021},
      {"cr#\"a\"#", "Ident(cr) Punct(#) Literal(\"a\") Punct(#)", "Literal(cr#\"a\"#)", kSame2021},
      {"cr#\"a\"b\"#", "error: unterminated double quote string at `\"#`",
       "Literal(cr#\"a\"b\"#)", kSame2021},
      // Raw lifetimes: before 2021, `'r#a` is the lifetime `'r`, `#` and `a`.
      {"'r#a", "Punct(' joint) Ident(r) Punct(#) Ident(a)", "Punct(' joint) Ident(r#a)", kSame2021},
      {"'r#self", "Punct(' joint) Ident(r) Punct(#) Ident(self)",
       "error: `self` cannot be a raw lifetime at `'r#self`", kSame2021},
      {"'r#_ 'r#Self",
       "Punct(' joint) Ident(r) Punct(#) Ident(_) Punct(' joint) Ident(r) "
       "Punct(#) Ident(Self)",
       "error: `_` cannot be a raw lifetime at `'r#_`", kSame2021},
      // Guarded strings and `##`, reserved in 2024: the whole form with its suffix, unchecked.
      {"#\"a\"#", "Punct(#) Literal(\"a\") Punct(#)", kSame2021,
       "error: invalid string literal at `#\"a\"#`"},
      {"##\"a\\\"b\"##x ",
       "Punct(# joint) Punct(#) Literal(\"a\\\"b\") Punct(# joint) Punct(#) Ident(x)", kSame2021,
       "error: invalid string literal at `##\"a\\\"b\"##x`"},
      {"#\"\\q\"", "error: unknown character escape: `q` at `q`", kSame2021,
       "error: invalid string literal at `#\"\\q\"`"},
      {"a ## b", "Ident(a) Punct(# joint) Punct(#) Ident(b)", kSame2021,
       "error: reserved multi-hash token is forbidden at `##`"},
      {"###", "Punct(# joint) Punct(# joint) Punct(#)", kSame2021,
       "error: reserved multi-hash token is forbidden at `##`"},
      {"#\"a", "error: unterminated double quote string at `\"a`", kSame2021, kSame2021},
      // The same in every edition.
      {"# [a] #!x r#a b\"x\" br#\"y\"# b'z'",
       "Punct(#) [ Ident(a) ] Punct(# joint) Punct(!) Ident(x) Ident(r#a) Literal(b\"x\") "
       "Literal(br#\"y\"#) Literal(b'z')",
       kSame2021, kSame2021},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string_view in_2021 = c.in_2021.empty() ? c.before_2021 : c.in_2021;
    const std::string_view in_2024 = c.in_2024.empty() ? in_2021 : c.in_2024;
    EXPECT_EQ(outcome(c.source, Edition::Rust2015), c.before_2021);
    EXPECT_EQ(outcome(c.source, Edition::Rust2018), c.before_2021);
    EXPECT_EQ(outcome(c.source, Edition::Rust2021), in_2021);
    EXPECT_EQ(outcome(c.source, Edition::Rust2024), in_2024);
  }
}

}  // namespace
}  // namespace morvel_macros::proc_macro
