#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/morvel-expand/scan/invocations.hpp"
#include "tools/morvel-expand/scan/macro_names.hpp"
#include "tools/morvel-expand/scan/prescan.hpp"

namespace morvel_expand {
namespace {

// Each invocation as its macro's name, `|` and its text from the start of its path.
using Found = std::vector<std::string>;

std::string text(std::string_view source, std::size_t begin, std::size_t end) {
  return std::string(source.substr(begin, end - begin));
}

using morvel_macros::proc_macro::Edition;

Found by_trees(std::string_view source, Edition edition = Edition::Rust2021) {
  morvel_macros::proc_macro::SourceSpans spans;
  auto trees = morvel_macros::proc_macro::lex(source, spans, 0, edition);
  EXPECT_TRUE(trees.has_value()) << source;
  Found out;
  if (!trees) return out;
  for (const Invocation& invocation : find_invocations(*trees, spans, MacroNames())) {
    out.push_back(std::string(invocation.macro->name) + "|" +
                  text(source, invocation.range.begin, invocation.range.end));
  }
  return out;
}

std::optional<Found> by_scan(std::string_view source, Edition edition = Edition::Rust2021) {
  auto candidates = prescan(source, edition);
  if (!candidates) return std::nullopt;
  Found out;
  for (const CandidateInvocation& c : candidates->invocations) {
    // The name begins where the scan says, raw or not.
    const std::string name = text(source, c.name_begin, c.end);
    const bool at_name = name.starts_with(c.macro->name) || name.starts_with("r#");
    out.push_back(std::string(at_name ? c.macro->name : "<misplaced name>") + "|" +
                  text(source, c.path_begin, c.end));
  }
  return out;
}

// The scan finds what the trees give, and that is `expected`.
void same(std::string_view source, const Found& expected) {
  SCOPED_TRACE(source);
  EXPECT_EQ(by_trees(source), expected);
  EXPECT_EQ(by_scan(source), std::optional<Found>(expected));
}

// The scan leaves the text to the lexer.
void unsure(std::string_view source) {
  SCOPED_TRACE(source);
  EXPECT_EQ(prescan(source), std::nullopt);
}

TEST(ToolPrescan, FindsWhatTheTokenTreesGive) {
  same("", {});
  same("let x = date!(2020-01-01);", {"date|date!(2020-01-01)"});
  same("f(rede![1:00], offset!{UTC}, x)", {"rede|rede![1:00]", "offset|offset!{UTC}"});
  same("morvel::date!(x) ::m::rede!(y) a :: b :: rede ! (z)",
       {"date|morvel::date!(x)", "rede|::m::rede!(y)", "rede|a :: b :: rede ! (z)"});
  // A keyword ends a path before its `::`; `self` does not.
  same("return ::morvel::date!(x); self::rede!(y)",
       {"date|::morvel::date!(x)", "rede|self::rede!(y)"});
  same("x.r#date!(x)", {"date|r#date!(x)"});
  // The input of an invocation is the macro's: no invocation inside it counts.
  same("date!(rede!(1:00)) vec![offset!(+1)]", {"date|date!(rede!(1:00))", "offset|offset!(+1)"});
  // Not invocations: no `!`, no group, `!=`, another name, comments and literals.
  same(
      "date(x) date! x date != y dates!(x) // date!(x)\n/* rede!( /* */ */ \"date!(x)\" "
      "r#\"date!(\"#  b\"rede!(x)\" 'a' '\\'' br##\"offset!()\"## c\"date!()\"",
      {});
  // A doc comment is an attribute: it stands between a name and its `!`.
  same("date /// doc\n !(x) date //! doc\n!(y) date /** doc */ !(z)", {});
  // A plain comment does not.
  same("date /* c */ ! // c\n (x)", {"date|date /* c */ ! // c\n (x)"});
  same("'a: loop { rede!(1:00) } let x: &'static str = \"é\"; let café = date!(x);",
       {"rede|rede!(1:00)", "date|date!(x)"});
  same(
      "\xEF\xBB\xBF"
      "date!(x)",
      {"date|date!(x)"});
  same("1.max(2); 0x1F_u8 1e-3 1..2 date!(x)", {"date|date!(x)"});
  // Numbers, characters and lifetimes in their plain forms and beside them.
  same("007 1_000 1u8 1. 1.5 1e3 x.0.1 'a' ' ' 'a'x '_ 'abc: loop {} 'r#x 'é 'é' date!(x)",
       {"date|date!(x)"});
  // Strings of plain text and strings the lexer reads: suffixes, escapes, control and
  // non-ASCII characters, a string right after another and before a character or a `#`.
  same(
      "\"plain\" \"tab\tand\nline\"x \"\"'c' \"a\\\\\"\"b\"# \"\x7f\x01\" \"é\" \"x\"é "
      "date!(\"\\\"\")",
      {"date|date!(\"\\\"\")"});
  same("let \U0001E4D0 = date!(x); let \u0378 = 1;", {"date|date!(x)"});
  // A shebang line is not code; `#![...]` is.
  same("#!/bin/run date!(x)\ndate!(y)", {"date|date!(y)"});
  same("#![a(date!(x))]", {"date|date!(x)"});
}

// What rustc does not expand where it stands: the arguments of `stringify!`, and, inside
// another macro's input or a definition's body, an input with a metavariable or a repetition
// of a transcriber. A `$` before anything else, or outside them, is a token of the input.
TEST(ToolPrescan, SkipsTextAndTranscribers) {
  same("stringify!(date!(x)) std::stringify![rede!(y)] r#stringify!{offset!(z)} date!(w)",
       {"date|date!(w)"});
  same("x.stringify(date!(x))", {"date|date!(x)"});
  same(
      "macro_rules! d { ($y:literal) => { date!($y-01-01) }; ($($t:tt)*) => { rede!($($t)*) }; "
      "() => { offset!(($crate)) } }",
      {});
  same("date!($) date!(1 $ 2) date!($ [x]) f($y, rede!(1:00))",
       {"date|date!($)", "date|date!(1 $ 2)", "date|date!($ [x])", "rede|rede!(1:00)"});
  // A lifetime is no macro's name, nor the first segment of a path.
  same("'date!(x) f('rede![y])", {});
  same("'o::date!() f('a :: b::rede!(y))", {"date|::date!()", "rede|:: b::rede!(y)"});
  // A punctuation token after the `$` ends what could be a metavariable.
  same("date!($!(x)) rede!($::(y))", {"date|date!($!(x))", "rede|rede!($::(y))"});
  same("fn f() { date!($(2021-02-29)); let _ = [rede!($t)]; }",
       {"date|date!($(2021-02-29))", "rede|rede!($t)"});
  same("m!{ date!($x) } a::m![{ rede!($($t)*) }] $m!(offset!($x)) macro_rules! n ( [date!($y)] )",
       {});
  // Neither `::` nor a doc comment stands between a macro's name and its `!`.
  same("a:: !(date!($x)) m /// d\n !(rede!($x))", {"date|date!($x)", "rede|rede!($x)"});
}

// The `use` items, at any depth, from `use` to their `;`; not those inside an invocation's
// input, which is the macro's.
TEST(ToolPrescan, FindsUseItems) {
  const std::string_view source =
      "use a::b; fn f() { pub(crate) use c::{d, e as f}; } date!(use x;) use g;";
  const auto found = prescan(source);
  ASSERT_TRUE(found);
  std::vector<std::string> uses;
  for (const auto& use : found->uses) uses.push_back(text(source, use.begin, use.end));
  EXPECT_EQ(uses, (std::vector<std::string>{"use a::b;", "use c::{d, e as f};", "use g;"}));
}

// The scan keeps no trees, so nesting far deeper than the lexer takes (and than rustc takes)
// does not stop it.
TEST(ToolPrescan, TakesNestingOfAnyDepth) {
  const std::size_t deep = 100'000;
  const std::string source = std::string(deep, '(') + "date!(x)" + std::string(deep, ')');
  EXPECT_EQ(by_scan(source), std::optional<Found>(Found{"date|date!(x)"}));
}

TEST(ToolPrescan, LeavesWhatItDoesNotVouchForToTheLexer) {
  for (std::string_view source : {
           "\"unterminated",
           "/* unterminated",
           "(]",
           "(",
           ")",
           "\"\\q\"",
           "foo\"bar\"",
           "r#self",
           "'ab'",
           "'1a",
           "0b102",
           "1e",
           "a:::b",
           "`",
           "\xFF",
           "\"a\rb\"",
           "/// a\rb\n",
           "/// a\r",
           "x\\y",
       }) {
    unsure(source);
  }
}

// Each edition's text is read as the lexer reads it: the scan vouches for what an edition
// accepts (reserved prefixes and a `c` before a string before 2021, `'r#a` as `'r # a`,
// `#"a"#` before 2024) and leaves what it rejects to the lexer.
TEST(ToolPrescan, FollowsTheEdition) {
  const std::string_view sources[] = {
      "q!{#name = #kind#value} z\"hey\" foo#[attr] z'a' date!(x)",
      "c\"\\0\" cr#\"a\"# date!(x)",
      "'r#a date!('r#b) rede!(1)",
      "'ab# date!(x)",
      "'r#self date!(x)",
      "#\"a\"# x ## y date!(x)",
  };
  for (const auto& [edition, name] : morvel_macros::proc_macro::kEditions) {
    for (std::string_view source : sources) {
      SCOPED_TRACE(std::string(name) + ": " + std::string(source));
      morvel_macros::proc_macro::SourceSpans spans;
      if (!morvel_macros::proc_macro::lex(source, spans, 0, edition)) {
        EXPECT_EQ(prescan(source, edition), std::nullopt);
      } else {
        EXPECT_EQ(by_scan(source, edition), std::optional<Found>(by_trees(source, edition)));
      }
    }
  }
}

}  // namespace
}  // namespace morvel_expand
