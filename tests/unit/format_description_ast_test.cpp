/*
 * Runs format descriptions through the lexer and the parser and compares a compact rendering of
 * the items with an expected string. render_all pulls items from the parser one by one and stops
 * at the first error, which it appends with its byte range; parses and parses_both choose the
 * language version and label failures. Version 1 reads `[[` as an escaped bracket while version 2
 * uses backslash escapes, so descriptions where this matters have tests per version. The last
 * tests bound the nesting depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "src/format_description/ast.hpp"
#include "src/internal_error.hpp"

namespace morvel_macros::format_description::ast {
namespace {

// The host span handed to the lexer in these tests. Errors and values carry it next to their byte
// offsets, so comparing with it shows that it survives lexing and parsing.
constexpr proc_macro::Span kLiteral = proc_macro::Span::from_host(3);

Bytes bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

// Declared ahead because the two overloads call each other: a list renders its items, and an
// optional or first item renders its nested lists.
std::string render(const Item& item);

std::string render(const std::vector<Item>& items) {
  std::string out;
  // No item renders as empty text, so an empty `out` means that this is the first item and needs
  // no space before it.
  for (const Item& item : items) out += (out.empty() ? "" : " ") + render(item);
  return out;
}

// `lit(x)`, `[[`, `{name key:value ...}`, `optional(items)`, `first(items | items)`.
std::string render(const Item& item) {
  // There is no default case, so a compiler can warn when a new kind is added. First leaves the
  // switch and is rendered below.
  switch (item.kind) {
    case Item::Kind::Literal:
      return "lit(" + text_of(*item.value) + ")";
    case Item::Kind::EscapedBracket:
      return "[[";
    case Item::Kind::Component: {
      std::string out = "{" + text_of(*item.value);
      for (const Modifier& modifier : item.modifiers) {
        out += " " + text_of(*modifier.key) + ":" + text_of(*modifier.value);
      }
      return out + "}";
    }
    case Item::Kind::Optional:
      return "optional(" + render(item.nested_format_description().items) + ")";
    case Item::Kind::First:
      break;
  }
  std::string out = "first(";
  for (std::size_t i = 0; i < item.nested_format_descriptions.size(); ++i) {
    // The separator depends on the index, not on whether text was written, because an alternative
    // can be empty: `[first [] [ [day]]]` gives `first( | lit( ) {day})`.
    out += (i == 0 ? "" : " | ") + render(item.nested_format_descriptions[i].items);
  }
  return out + ")";
}

// Every top-level item, or the first error as `error(message)first-last` with the bytes it
// concerns.
template <int Version>
std::string render_all(std::string_view description) {
  Parser<Version> parser = parse(lexer::lex<Version>(bytes_of(description), kLiteral));
  std::vector<Item> items;
  // An empty Optional ends the description. Otherwise it holds an Expected, so `*item` is tested
  // for an error and `**item` is the parsed item itself.
  while (Optional<Expected<Item, Error>> item = parser.next()) {
    if (!*item) {
      const Error& error = item->error();
      EXPECT_EQ(error.proc_span, kLiteral);
      // Items parsed before the error stay in the output, as in `lit(x) error(...)1-1` for `x[`.
      // Both offsets count from zero and the end is inclusive: a keyword of eight letters after
      // the first bracket is 1-8.
      return render(items) + (items.empty() ? "" : " ") + "error(" + std::string(error.message) +
             ")" + std::to_string(error.span.start.byte) + "-" +
             std::to_string(error.span.end.byte);
    }
    items.push_back(std::move(**item));
  }
  return render(items);
}

// The version is a template argument of the parser, so the run-time number has to pick one of two
// instantiations; any number but 1 picks version 2.
void parses(int version, std::string_view description, std::string_view items) {
  SCOPED_TRACE("version " + std::to_string(version) + ": " + std::string(description));
  EXPECT_EQ(version == 1 ? render_all<1>(description) : render_all<2>(description), items);
}

void parses_both(std::string_view description, std::string_view items) {
  parses(1, description, items);
  parses(2, description, items);
}

TEST(FormatDescriptionAst, Items) {
  parses_both("", "");
  // A closing bracket with no open one before it is ordinary text, and at top level it does not
  // split the literal.
  parses_both("a]b", "lit(a]b)");
  parses_both("[year]-[month]", "{year} lit(-) {month}");
  parses_both("[year]", "{year}");
  parses_both("[ year ]", "{year}");
  parses_both("[year ]", "{year}");
  parses_both("[year  repr:full\tpadding:zero ]", "{year repr:full padding:zero}");
  // The rendering would look the same whichever colon separated key from value; ModifierSpans
  // settles that it is the first.
  parses_both("[year padding:zero:x]", "{year padding:zero:x}");
  // Keywords are case-sensitive; names are not looked at here.
  parses_both("[OPTIONAL]", "{OPTIONAL}");
  parses_both("[foo bar:baz]", "{foo bar:baz}");
  parses_both("[optional []]", "optional()");
  // Whitespace inside a nested description is kept as literals of its own, unlike the whitespace
  // around a component name, which is dropped.
  parses_both("[optional [ x ]]", "optional(lit( ) lit(x) lit( ))");
  parses_both("[optional [a [day] b]]", "optional(lit(a) lit( ) {day} lit( ) lit(b))");
  parses_both("[optional [x] ]", "optional(lit(x))");
  // The space between the two brackets lets both versions agree: without it, version 1 would see
  // `[[`.
  parses_both("[optional [ [optional [x]]]]", "optional(lit( ) optional(lit(x)))");
  // The keyword needs whitespace after it but no alternatives; `[first]` without the space is an
  // error.
  parses_both("[first ]", "first()");
  parses_both("[first [a][b]]", "first(lit(a) | lit(b))");
  parses_both("[first [a] [b] ]", "first(lit(a) | lit(b))");
  parses_both("[first [] [ [day]]]", "first( | lit( ) {day})");
}

TEST(FormatDescriptionAst, SyntaxErrors) {
  parses_both("[]", "error(expected component name)0-0");
  parses_both("[ ]", "error(expected component name)1-1");
  // Whitespace does not count as a name, and the error covers the whole run, bytes 1 to 2.
  parses_both("[  ", "error(expected component name)1-2");
  parses_both("[", "error(expected component name)0-0");
  parses_both("x[", "lit(x) error(expected component name)1-1");
  parses_both("[optional]", "error(expected whitespace after `optional`)1-8");
  parses_both("[optional[x]]", "error(expected whitespace after `optional`)1-8");
  parses_both("[first]", "error(expected whitespace after `first`)1-5");
  parses_both("[optional ]", "error(expected opening bracket)9-9");
  // The spaces are bytes 9 to 11 and the error sits on the last of them, not on the `x` at 12.
  parses_both("[optional   x]", "error(expected opening bracket)11-11");
  parses_both("[optional [x] y]", "error(unclosed bracket)0-0");
  // The nested bracket is closed here, so the outer one at 0 is reported. In the next case neither
  // is closed, and the inner one at 10 is reported.
  parses_both("[optional [x]", "error(unclosed bracket)0-0");
  parses_both("[optional [x", "error(unclosed bracket)10-10");
  parses_both("[first [a] x]", "error(unclosed bracket)0-0");
  parses_both("[first [a", "error(unclosed bracket)7-7");
  parses_both("[year", "error(unclosed bracket)0-0");
  parses_both("[year repr:full", "error(unclosed bracket)0-0");
  // A modifier must be separated from the name by whitespace, so the bracket straight after `year`
  // makes the component at byte 2 count as unclosed.
  parses_both("ab[year[x]]", "lit(ab) error(unclosed bracket)2-2");
  parses_both("[year padding]", "error(modifier must be of the form `key:value`)6-12");
  parses_both("[year [x]]", "error(modifier must be of the form `key:value`)6-6");
  // In capitals this is a component name, not the keyword, so the bracket at byte 10 is read as a
  // malformed modifier.
  parses_both("[OPTIONAL [x]]", "error(modifier must be of the form `key:value`)10-10");
  parses_both("[first [[year foo]]]", "error(modifier must be of the form `key:value`)14-16");
  parses_both("[year :zero]", "error(expected modifier key)6-6");
  parses_both("[year :]", "error(expected modifier key)6-6");
  parses_both("[year padding:]", "error(expected modifier value)13-13");
  // The syntax of the whole item comes before any of its modifiers is looked at.
  parses_both("[year repr:bad foo]", "error(modifier must be of the form `key:value`)15-17");
}

// The first failing top-level item decides; later items are never lexed.
TEST(FormatDescriptionAst, ItemsArePulledOneAtATime) {
  // The parser keeps its position between calls, so the three calls to next() must stay in this
  // order: they take `[year]`, then `x`, then the bracket that fails.
  Parser<2> parser = parse(lexer::lex<2>(bytes_of("[year]x[\\q"), kLiteral));
  ASSERT_TRUE(parser.next()->has_value());
  ASSERT_TRUE(parser.next()->has_value());
  EXPECT_EQ(parser.next()->error().message, "expected component name");
}

TEST(FormatDescriptionAst, ModifierSpans) {
  Parser<1> parser = parse(lexer::lex<1>(bytes_of("[year padding:zero:x]"), kLiteral));
  // next() returns a temporary, so the item is moved out into a value of its own before that
  // temporary is destroyed at the end of the statement.
  const Item item = std::move(*parser.next()).value();
  ASSERT_EQ(item.kind, Item::Kind::Component);
  EXPECT_EQ(item.value.span, (Span{{1, kLiteral}, {4, kLiteral}}));
  EXPECT_EQ(item.modifiers[0].key.span, (Span{{6, kLiteral}, {12, kLiteral}}));
  // The value runs from 14 to 19, which is `zero:x`: a later colon belongs to the value.
  EXPECT_EQ(item.modifiers[0].value.span, (Span{{14, kLiteral}, {19, kLiteral}}));
}

TEST(FormatDescriptionAst, VersionOne) {
  // Once `[[` is taken as an escape, no bracket is open, so the `]` stays in the literal after
  // `year`.
  parses(1, "[[year]", "[[ lit(year])");
  parses(1, "[[", "[[");
  parses(1, "a[[b", "lit(a) [[ lit(b)");
  parses(1, "[optional [x[[y]]", "optional(lit(x) [[ lit(y))");
  parses(1, "[optional [ [[ ]]", "optional(lit( ) [[ lit( ))");
  parses(1, "\\[year]", "lit(\\) {year}");
  // A `[[` taken as the brackets of a nested description and of a component leaves the
  // closing bracket of the nested description as literal text.
  parses(1, "[optional [[year]]]", "error(unclosed bracket)10-10");
  parses(1, "[first [[year]] [x]]", "error(unclosed bracket)7-7");
  parses(1, "[first [x] [[day]]]", "error(unclosed bracket)11-11");
  // One of the three opening brackets starts the nested description and two form the escape. Of
  // the four closing ones, the first ends the nested description, the second ends the optional
  // item, and the last two are left as text.
  parses(1, "[optional [[[year]]]]", "optional([[ lit(year)) lit(]])");
}

TEST(FormatDescriptionAst, VersionTwo) {
  parses(2, "[[year]", "error(expected component name)0-0");
  parses(2, "\\[year\\]", "lit([) lit(year) lit(])");
  parses(2, "[optional [\\[\\]]]", "optional(lit([) lit(]))");
  // Without the `[[` escape these are simply two opening brackets, so a component can stand
  // directly inside a nested description.
  parses(2, "[optional [[year]]]", "optional({year})");
  parses(2, "[first [[day]] [x]]", "first({day} | lit(x))");
  parses(2, "[first [] [[day]]]", "first( | {day})");
  parses(2, "[optional [[optional [x]]]]", "optional(optional(lit(x)))");
  // The escaped bracket does not close anything and the plain one after it does not rescue the
  // component, so the bracket at 0 is reported.
  parses(2, "[year\\]]", "error(unclosed bracket)0-0");
  // A lexer error at the start of an item is reported as such; where the grammar wants a
  // token of some kind, it reports its own message.
  parses(2, "x\\q", "lit(x) error(invalid escape sequence)2-2");
  // An invalid escape is reported at the character after the backslash: the backslash is byte 11
  // and `q` is byte 12.
  parses(2, "[optional [\\q]]", "error(invalid escape sequence)12-12");
  parses(2, "[year \\x]", "error(unclosed bracket)0-0");
  parses(2, "[\\x]", "error(expected component name)0-0");
  parses(2, "[optional \\x]", "error(expected opening bracket)9-9");
  // With nothing after the backslash, the error falls on the backslash itself, byte 6.
  parses(2, "[year]\\", "{year} error(unexpected end of input)6-6");
}

// Repeats `open` and `close` the same number of times around `inner`. An empty `close` leaves the
// brackets open, which is how the last test builds its long run.
std::string nested(std::string_view open, int levels, std::string_view inner,
                   std::string_view close) {
  std::string out;
  for (int i = 0; i < levels; ++i) out += open;
  out += inner;
  for (int i = 0; i < levels; ++i) out += close;
  return out;
}

// 255 brackets may be open; the one after fails the description, in whichever place it
// stands.
TEST(FormatDescriptionAst, NestingIsBounded) {
  // 127 optional sections are 254 open brackets around the component.
  EXPECT_EQ(render_all<2>(nested("[optional [", 127, "[end]", "]]")).substr(0, 18),
            "optional(optional(");
  // Version 1 needs a space between the brackets, or they would be an escaped bracket.
  EXPECT_EQ(render_all<1>(nested("[first [ ", 127, "[year]", "]]")).substr(0, 19),
            "first(lit( ) first(");
  // 128 levels hold 256 brackets, so the last bracket of the last level already fails and `inner`
  // is not reached. Version 2 has 11 bytes per level, which puts that bracket at 128 * 11 - 1 =
  // 1407; in version 1 it is at 127 * 9 + 7 = 1150.
  for (std::string_view inner : {"[end]", "[end [", "[x y", "[year[x]]", "["}) {
    SCOPED_TRACE(inner);
    EXPECT_EQ(render_all<2>(nested("[optional [", 128, inner, "]]")),
              "error(description is nested too deeply)1407-1407");
    EXPECT_EQ(render_all<1>(nested("[first [ ", 128, inner, "]]")),
              "error(description is nested too deeply)1150-1150");
  }
  // An error before the bound is reached stays that error.
  EXPECT_EQ(render_all<2>(nested("[optional [", 128, "", "]]").replace(4, 1, "x")),
            "error(modifier must be of the form `key:value`)10-10");
}

// Version 1 `[[` pairs that open a nested description and a component cost the lexer no
// depth, so the parser bounds its own nesting too.
TEST(FormatDescriptionAst, VersionOneEscapedNestingIsBounded) {
  // Joining the pieces without a space puts `[[` at each junction. The level count is far above
  // the bound, so a parser that recursed without a limit would be likely to exhaust its stack.
  const std::string description =
      nested("[optional [", 1, nested("[optional [", 200000, "", ""), "]]");
  // The message is 39 characters long, so the byte range after it is left out of the comparison.
  EXPECT_EQ(render_all<1>(description).substr(0, 39), "error(description is nested too deeply)");
}

}  // namespace
}  // namespace morvel_macros::format_description::ast
