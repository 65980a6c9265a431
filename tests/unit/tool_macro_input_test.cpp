#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tools/morvel-expand/scan/macro_input.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::kMaxGroupDepth;
using morvel_macros::proc_macro::lex;
using morvel_macros::proc_macro::SourceSpans;

std::string text_of(std::string_view source) {
  SourceSpans spans;
  auto trees = lex(source, spans);
  EXPECT_TRUE(trees) << source;
  if (!trees || trees->size() != 1 || trees->trees()[0].group() == nullptr) return "<no group>";
  return group_text(*trees->trees()[0].group(), spans, source);
}

// Each row is what rustc 1.95's `Group::to_string` gives the group in a proc macro's input.
TEST(ToolMacroInput, GroupTextIsRustcs) {
  struct Row {
    std::string_view source;
    std::string_view text;
  };
  for (const Row& row : {
           // Tokens written together stay together; whitespace or a comment is one space.
           Row{"(1-2)", "(1-2)"},
           Row{"(1 - 2)", "(1 - 2)"},
           Row{"(1 -2)", "(1 -2)"},
           Row{"(2020-01-01)", "(2020-01-01)"},
           Row{"(+1:00)", "(+1:00)"},
           Row{"(a/*c*/-b)", "(a -b)"},
           Row{"(a\n-\nb)", "(a - b)"},
           Row{"( )", "()"},
           Row{"[a, b,c]", "[a, b,c]"},
           // No space before `,`, `;`, `.` after a non-operator, nor after `.`, `$`, `#`.
           Row{"(a ,b)", "(a,b)"},
           Row{"(a, ,b)", "(a, ,b)"},
           Row{"(x . y)", "(x.y)"},
           Row{"(1 .5)", "(1.5)"},
           Row{"('a .b)", "('a.b)"},
           Row{"($ crate)", "($crate)"},
           Row{"($ (x))", "($ (x))"},
           Row{"(# [attr])", "(#[attr])"},
           Row{"(# ! [a])", "(# ! [a])"},
           // Glued operators are one token: `..` is not `.`, `!=` is not `!`.
           Row{"(a .. b)", "(a .. b)"},
           Row{"(x.. .y)", "(x.. .y)"},
           Row{"(x. .y)", "(x. .y)"},
           Row{"(a !=b)", "(a !=b)"},
           Row{"(a ! b)", "(a! b)"},
           Row{"(if !x)", "(if !x)"},
           Row{"(a > >= b)", "(a > >= b)"},
           // A call: no space between a name and `(`, but after a keyword.
           Row{"(f (3))", "(f(3))"},
           Row{"(let (a, b))", "(let (a, b))"},
           Row{"(self (x))", "(self (x))"},
           Row{"(Self (x))", "(Self(x))"},
           Row{"(fn (x))", "(fn(x))"},
           Row{"(r#fn (x))", "(r#fn(x))"},
           Row{"(_ (x))", "(_ (x))"},
           Row{"(union (x))", "(union(x))"},
           Row{"(x [0])", "(x [0])"},
           Row{"((a) (b))", "((a) (b))"},
           // Braces: spaced inside when the source has a space after `{`; the whole group
           // always.
           Row{"{x}", "{ x }"},
           Row{"{}", "{}"},
           Row{"({x })", "({x})"},
           Row{"({ x})", "({ x })"},
           Row{"({ })", "({})"},
           Row{"(async move {x})", "(async move {x})"},
           // Lifetimes, literals and doc comments as written.
           Row{"(&'a str)", "(&'a str)"},
           Row{"(b\"x\" 'c' 1.5e3u8)", "(b\"x\" 'c' 1.5e3u8)"},
           Row{"(/// doc\nx)", "(/// doc\nx)"},
           Row{"(/** d */ x)", "(/** d */\n x)"},
           Row{"(/** d */x)", "(/** d */\nx)"},
           // Lines break at 78 columns: in a group's contents where the next word does not
           // fit, at every break of a brace group that does not fit, indented by four.
           Row{"(aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg "
               "hhhhhhhhhh iiiiiiiiii jjjjjjjjjj)",
               "(aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg\n"
               "hhhhhhhhhh iiiiiiiiii jjjjjjjjjj)"},
           Row{"({aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg "
               "hhhhhhhhhh iiiiiiiiii jjjjjjjjjj})",
               "({aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg\n"
               "    hhhhhhhhhh iiiiiiiiii jjjjjjjjjj})"},
           Row{"{ aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg hhhhhh iiiiii jjjjjj kkkkkk "
               "llllll }",
               "{\n    aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg hhhhhh iiiiii jjjjjj\n"
               "    kkkkkk llllll\n}"},
           Row{"(if x { aaaaaa bbbbbb cccccc dddddd eeeeee ffffff } else { gggggg hhhhhh iiiiii "
               "jjjjjj kkkkkk llllll })",
               "(if x { aaaaaa bbbbbb cccccc dddddd eeeeee ffffff } else\n"
               "{ gggggg hhhhhh iiiiii jjjjjj kkkkkk llllll })"},
           // Indented past 18 columns, a line still has 60 columns of room, reaching past 78.
           Row{"{ a { b { c { d { e { aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg hhhhhh "
               "iiiiii jjjjjj kkkkkk llllll mmmmmm nnnnnn oooooo pppppp } } } } } }",
               "{\n    a\n    {\n        b\n        {\n            c\n            {\n"
               "                d\n                {\n                    e\n"
               "                    {\n"
               "                        aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg hhhhhh\n"
               "                        iiiiii jjjjjj kkkkkk llllll mmmmmm nnnnnn oooooo pppppp\n"
               "                    }\n                }\n            }\n        }\n    }\n}"},
       }) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(text_of(row.source), row.text);
  }
}

// The input is the arguments, copied; each top-level group carries its text, and the spans
// are the source's.
TEST(ToolMacroInput, TopLevelGroupsCarryTheirText) {
  const std::string_view source = "x (1-2) [(a .b)]";
  SourceSpans spans;
  auto trees = lex(source, spans);
  ASSERT_TRUE(trees);
  const auto input = macro_input(*trees, spans, source);
  ASSERT_EQ(input.size(), 3u);
  EXPECT_EQ(input.trees()[0].span(), trees->trees()[0].span());
  ASSERT_NE(input.trees()[1].group()->host_text(), nullptr);
  EXPECT_EQ(*input.trees()[1].group()->host_text(), "(1-2)");
  EXPECT_EQ(input.trees()[2].to_string(), "[(a.b)]");
  EXPECT_EQ(input.trees()[2].group()->stream().trees()[0].group()->host_text(), nullptr);
}

// Copying, writing and dropping the deepest nesting the lexer takes costs no call stack.
TEST(ToolMacroInput, DeepNesting) {
  const std::string source =
      std::string(kMaxGroupDepth, '(') + "x" + std::string(kMaxGroupDepth, ')');
  SourceSpans spans;
  auto trees = lex(source, spans);
  ASSERT_TRUE(trees);
  const auto input = macro_input(*trees, spans, source);
  EXPECT_EQ(input.trees()[0].to_string(), source);
}

}  // namespace
}  // namespace morvel_expand
