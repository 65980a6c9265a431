#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tools/morvel-expand/diagnostics/render.hpp"

namespace morvel_expand {
namespace {

// Each expected text below is what rustc 1.95 prints for the same spans and labels.

// The byte range of the `nth` occurrence of `text` in `source` (from 0).
morvel_macros::proc_macro::ByteRange find(std::string_view source, std::string_view text,
                                          int nth = 0) {
  // Each further search starts one byte after the last hit, so overlapping occurrences count too.
  // The range means something only if the text occurs at least `nth` + 1 times.
  std::size_t at = source.find(text);
  for (int i = 0; i < nth; ++i) at = source.find(text, at + 1);
  return {at, at + text.size()};
}

TEST(ToolRender, LabelsHangBelowWhenTheyWouldCollide) {
  const SourceFile file("b.rs", "fn main() {\n    let _z: u8 = \"é\";\n}\n");
  // The span marked true is drawn with `^` and gives the position on the `-->` line; the one
  // marked false is drawn with `-`. List order is not line order: the primary span comes first
  // here but stands further right.
  const Diagnostic diagnostic{"mismatched types",
                              {{find(file.text(), "\"é\""), true, "expected `u8`, found `&str`"},
                               {find(file.text(), "u8"), false, "expected due to this"}},
                              {}};
  // The literal `"é"` is four bytes but three columns, hence three carets. The right label stays
  // beside its marks; the left one would run into them, so it drops below on a `|`.
  EXPECT_EQ(render(diagnostic, &file, false), R"(error: mismatched types
 --> b.rs:2:18
  |
2 |     let _z: u8 = "é";
  |             --   ^^^ expected `u8`, found `&str`
  |             |
  |             expected due to this

)");
}

TEST(ToolRender, ASecondarySpanInsideAPrimaryOneShowsOnTop) {
  const SourceFile file("e.rs", "fn main() {\n    println!(\"{:.*}\", 1);\n}\n");
  // A span with an empty label still gets its mark, here the lone `-` under the `1`. The last list
  // becomes the `= note:` lines.
  const Diagnostic diagnostic{
      "2 positional arguments in format string, but there is 1 argument",
      {{find(file.text(), "{:.*}"), true, {}},
       {find(file.text(), ".*"), false, "this precision flag adds an extra required argument"},
       {find(file.text(), "1"), false, {}}},
      {{Level::Note, "positional arguments are zero-based"}}};
  // The primary span fills columns 15 to 19 and the `.*` inside it columns 17 and 18, so the marks
  // read `^^--^`.
  EXPECT_EQ(render(diagnostic, &file, false),
            R"(error: 2 positional arguments in format string, but there is 1 argument
 --> e.rs:2:15
  |
2 |     println!("{:.*}", 1);
  |               ^^--^   -
  |                 |
  |                 this precision flag adds an extra required argument
  |
  = note: positional arguments are zero-based

)");
}

// A byte order mark takes no column; a control character is shown as its picture in one
// column, a tab in four, a zero-width joiner in none; the code follows the level.
TEST(ToolRender, ControlCharactersAndTheByteOrderMark) {
  const SourceFile file("c.rs",
                        "\xEF\xBB\xBF/*\x1b\x01\x7f\t\u200d\r*/ pub const S: &str = \"abc\n");
  Diagnostic diagnostic{
      "unterminated double quote string", {{find(file.text(), "\"abc\n"), true, {}}}, {}};
  diagnostic.code = "E0765";
  EXPECT_EQ(render(diagnostic, &file, false), R"(error[E0765]: unterminated double quote string
 --> c.rs:1:32
  |
1 | /*␛␁␡    ␍*/ pub const S: &str = "abc
  |                                  ^^^^

)");
}

TEST(ToolRender, WideCharactersTakeTwoColumns) {
  const SourceFile file("w.rs", "    let 漢: u8 = \"漢字\";\n");
  const Diagnostic diagnostic{"mismatched types",
                              {{find(file.text(), "\"漢字\""), true, "expected `u8`, found `&str`"},
                               {find(file.text(), "u8"), false, "expected due to this"}},
                              {}};
  // The quote is character 17 but stands at display column 18, since the wide character before it
  // takes two. The string itself needs 1 + 2 + 2 + 1 = 6 carets.
  EXPECT_EQ(render(diagnostic, &file, false), R"(error: mismatched types
 --> w.rs:1:17
  |
1 |     let 漢: u8 = "漢字";
  |             --   ^^^^^^ expected `u8`, found `&str`
  |             |
  |             expected due to this

)");
}

TEST(ToolRender, SpansOverSeveralLinesAreDrawnInTheMargin) {
  const std::string source =
      "fn main() {\n"
      "    let _a: i32 = if true {\n"
      "        1\n"
      "    };\n"
      "    let _b: i32 =\n"
      "        if true {\n"
      "            1\n"
      "        };\n"
      "    let _d: i32 = if true {\n"
      "        2;\n"
      "        3;\n"
      "        4;\n"
      "        5;\n"
      "        6;\n"
      "        7;\n"
      "        1 };\n"
      "}\n";
  const SourceFile file("f.rs", source);
  auto diagnostic = [&](int nth, std::string_view variable, std::string_view end) {
    const auto start = find(source, "if true", nth);
    // The search for the end begins at the span's own start, so a brace of an earlier block is not
    // taken. Adding the length puts `stop` just past the closing text.
    const auto stop = source.find(end, start.begin) + end.size();
    return Diagnostic{"`if` may be missing an `else` clause",
                      {{{start.begin, stop}, true, "expected `i32`, found `()`"},
                       {find(source, variable), false, "expected because of this assignment"}},
                      {}};
  };
  // The start of the span shares its row with another label.
  EXPECT_EQ(render(diagnostic(0, "_a", "}"), &file, false),
            R"(error: `if` may be missing an `else` clause
 --> f.rs:2:19
  |
2 |       let _a: i32 = if true {
  |  _________--________^
  | |         |
  | |         expected because of this assignment
3 | |         1
4 | |     };
  | |_____^ expected `i32`, found `()`

)");
  // Only whitespace before the start: a `/` instead of a row of its own.
  EXPECT_EQ(render(diagnostic(1, "_b", "}"), &file, false),
            R"(error: `if` may be missing an `else` clause
 --> f.rs:6:9
  |
5 |       let _b: i32 =
  |           -- expected because of this assignment
6 | /         if true {
7 | |             1
8 | |         };
  | |_________^ expected `i32`, found `()`

)");
  // A long span shows four lines after its start and the line before its end.
  EXPECT_EQ(render(diagnostic(2, "_d", "1 }"), &file, false),
            R"(error: `if` may be missing an `else` clause
  --> f.rs:9:19
   |
 9 |       let _d: i32 = if true {
   |  _________--________^
   | |         |
   | |         expected because of this assignment
10 | |         2;
11 | |         3;
12 | |         4;
...  |
15 | |         7;
16 | |         1 };
   | |___________^ expected `i32`, found `()`

)");
}

// The `u8 = "..."` mismatch of the `nth` `u8` in `file`, as rustc reports it.
Diagnostic mismatch(const SourceFile& file, int nth) {
  const auto u8 = find(file.text(), "u8", nth);
  // In `u8 = "` the quote is five bytes after the `u`, so the source must be spaced exactly like
  // that. The next quote ends the literal, which therefore cannot hold an escaped one.
  const std::size_t quote = u8.begin + 5;
  const std::size_t end = file.text().find('"', quote + 1) + 1;
  return {
      "mismatched types",
      {{{quote, end}, true, "expected `u8`, found `&str`"}, {u8, false, "expected due to this"}},
      {}};
}

TEST(ToolRender, DeepIndentationIsTrimmed) {
  const SourceFile file("ind.rs",
                        "fn main() {\n" + std::string(30, ' ') + "let _z: u8 = \"a\";\n}\n");
  // The `-->` line keeps the true column, 30 spaces plus the quote's 14th place in the statement,
  // although part of the indentation is replaced by `...`.
  EXPECT_EQ(render(mismatch(file, 0), &file, false), R"(error: mismatched types
 --> ind.rs:2:44
  |
2 | ...                   let _z: u8 = "a";
  |                               --   ^^^ expected `u8`, found `&str`
  |                               |
  |                               expected due to this

)");
}

TEST(ToolRender, LongLinesAreCutAroundTheSpans) {
  const SourceFile file("long.rs", "fn main() {\n    let _x: u8 = \"" + std::string(150, 'a') +
                                       "\"; let _y: u8 = \"b\";\n}\n");
  // Column 185 is again that of the uncut line. The marks follow the cut one: `...`, 36 letters
  // and the 11 characters up to `u8` make 50 columns, so `--` starts in the 51st.
  EXPECT_EQ(render(mismatch(file, 1), &file, false),
            "error: mismatched types\n"
            " --> long.rs:2:185\n"
            "  |\n"
            "2 | ..." +
                std::string(36, 'a') +
                "\"; let _y: u8 = \"b\";\n"
                "  |                                                   --   ^^^ expected `u8`, "
                "found `&str`\n"
                "  |                                                   |\n"
                "  |                                                   expected due to this\n"
                "\n");
  // Too wide even from the spans on: the line is cut on the right too.
  const std::string first = render(mismatch(file, 0), &file, false);
  // Only the text up to the end of the source row is compared, because the cut on the right shows
  // there; the marker rows are left out.
  EXPECT_EQ(first.substr(0, first.find('\n', first.find("2 |"))),
            "error: mismatched types\n"
            " --> long.rs:2:18\n"
            "  |\n"
            "2 | ...x: u8 = \"" +
                std::string(150, 'a') + "\"; l...");
}

TEST(ToolRender, TheEndOfATextAfterItsLastLineFeedIsOnTheLastLine) {
  // rustc's "unterminated block comment" and "unterminated double quote string" at a file's
  // end.
  const SourceFile comment("u.rs", "a\n/* b\n");
  EXPECT_EQ(render({"unterminated block comment", {{{2, 7}, true, {}}}, {}}, &comment, false),
            R"(error: unterminated block comment
 --> u.rs:2:1
  |
2 | /* b
  | ^^^^

)");
  const SourceFile string("u2.rs", "fn main() { let s = \"abc\n  def; }\n");
  // Here the span {20, 34} also ends at the file's length but starts a line earlier, so it is
  // drawn in the margin. Its closing caret stands in column 9, one past the `}`, where the line
  // feed is.
  EXPECT_EQ(
      render({"unterminated double quote string", {{{20, 34}, true, {}}}, {}}, &string, false),
      R"(error: unterminated double quote string
 --> u2.rs:1:21
  |
1 |   fn main() { let s = "abc
  |  _____________________^
2 | |   def; }
  | |_________^

)");
}

// rustc reads a CRLF line end as a line feed: its CR takes no column, a bare CR does. Each is
// where rustc's JSON puts the end of the text ("this file contains an unclosed delimiter").
TEST(ToolRender, TheCarriageReturnOfACrlfTakesNoColumn) {
  struct Case {
    std::string_view text;
    std::size_t line;
    std::size_t column;
  };
  for (const Case& c : {Case{"fn a() {\n", 1, 10}, Case{"fn a() {\r\n", 1, 10},
                        Case{"fn a() {\r\n  x\r\n", 2, 5}, Case{"fn a() {\r\n}\r\n{\r\n", 3, 3},
                        Case{"fn a() {\r\r", 1, 11}, Case{"fn a() {\r\r\n", 1, 11}}) {
    SCOPED_TRACE(std::string(c.text));
    const SourceFile file("c.rs", std::string(c.text));
    const Position end = file.position(c.text.size());
    EXPECT_EQ(end.line, c.line);
    EXPECT_EQ(end.column, c.column);
  }
  // Before its line feed, a CRLF's CR is where the line's text ends.
  const SourceFile file("d.rs", "ab\r\ncd");
  EXPECT_EQ(file.position(2).column, 3U);
  EXPECT_EQ(file.position(3).column, 3U);
  EXPECT_EQ(file.position(5).column, 2U);
}

}  // namespace
}  // namespace morvel_expand
