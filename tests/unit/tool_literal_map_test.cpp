#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "src/helpers/string.hpp"
#include "tools/morvel-expand/scan/literal_map.hpp"

namespace morvel_expand {
namespace {

// The map as the text each denoted byte comes from, joined with `|`, then `>` and the
// closing quote's offset.
std::string describe(std::string_view literal) {
  const auto map = map_literal(literal);
  if (!map) return "none";
  std::string out;
  for (const auto& [begin, end] : map->sources) {
    if (!out.empty()) out += '|';
    out += literal.substr(begin, end - begin);
  }
  return out + ">" + std::to_string(map->closing_quote.begin);
}

TEST(ToolLiteralMap, MapsEachDenotedByteToTheTextThatWritesIt) {
  struct Row {
    std::string_view literal, map;
  };
  for (const Row& row : std::initializer_list<Row>{
           {R"("")", ">1"},
           {R"("[year]")", "[|y|e|a|r|]>7"},
           {R"("\u{5b}y")", R"(\u{5b}|y>8)"},
           {R"("\u{e9}")", R"(\u{e9}|\u{e9}>7)"},  // two bytes of UTF-8, one escape
           {R"("\x41\n\t\\\"\0\'")", R"(\x41|\n|\t|\\|\"|\0|\'>17)"},
           {"\"é漢\"", "é|é|漢|漢|漢>6"},
           {"\"a\\\n   b\"", "a|b>8"},  // a line continuation writes nothing
           {"\"a\\\n\t\xC2\xA0"
            "b\"",
            "a|\xC2\xA0|\xC2\xA0|b>8"},   // and keeps white space beyond ASCII's
           {"\"a\r\nb\"", "a|\r\n|b>5"},  // CRLF is one line feed
           {"\"a\\\r\n\r\n  b\"", "a|b>10"},  // a continuation skips CRLF blank lines too
           {R"(b"\xFF[")", R"(\xFF|[>7)"},
           {R"(r"[\n]")", R"([|\|n|]>6)"},  // raw: no escapes
           {"r\"a\r\nb\"", "a|\r\n|b>6"},   // but CRLF is one line feed
           {R"(r##"a"#b"##)", R"(a|"|#|b>8)"},
           {R"(br#"x"#)", "x>5"},
           {R"("a"suffix)", "a>2"},
           {"'a'", "none"},
           {"1", "none"},
       }) {
    EXPECT_EQ(describe(row.literal), row.map) << row.literal;
  }
}

// The map has one entry per byte that the project's decoder makes of the literal.
TEST(ToolLiteralMap, AgreesWithTheDecoder) {
  for (std::string_view text :
       {R"("\u{1F600}x\x7f")", "\"tab\\\n\t\t[day]\"", "\"\\\\[\"", "\"a\\\n \xC2\xA0[day]\""}) {
    EXPECT_EQ(map_literal(text)->sources.size(),
              morvel_macros::string::parse_lit_str_cooked(text.substr(1))->size())
        << text;
  }
}

}  // namespace
}  // namespace morvel_expand
