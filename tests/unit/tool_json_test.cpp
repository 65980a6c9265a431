/*
 * Checks the JSON output: json_string quotes and escapes one string, and JsonWriter builds a
 * document from chained calls. The writer sets the commas itself, and the caller pairs each begin
 * with its end and gives a key before a value in an object.
 */
#include <gtest/gtest.h>

#include "tools/morvel-expand/diagnostics/json.hpp"

namespace morvel_expand {
namespace {

// The row with control bytes gives its length, as a view made from the bare literal would end at
// the leading NUL.
TEST(ToolJson, EscapesStringsAsRustcDoes) {
  struct Row {
    std::string_view text, json;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"", R"("")"},
           {"plain `code`", R"("plain `code`")"},
           {"\"quoted\" \\ back", R"("\"quoted\" \\ back")"},
           {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
           {std::string_view("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
           {"\x7f/", "\"\x7f/\""},            // DEL and `/` stay as they are
           {"é漢😀", "\"é漢😀\""},              // UTF-8 as it is
           {"a\xFFz", "\"a\xEF\xBF\xBDz\""},  // a stray byte becomes U+FFFD
           {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // no surrogates
           {"\xC3", "\"\xEF\xBF\xBD\""},                                  // a cut sequence
       }) {
    EXPECT_EQ(json_string(row.text), row.json) << row.text;
  }
}

TEST(ToolJson, WritesMembersInOrderWithCommas) {
  JsonWriter json;
  json.begin_object();
  json.number_field("a", 1);
  // An absent optional string is written as null and keeps its place, so the array has three
  // elements.
  json.key("b").begin_array().boolean(true).null().optional_string(std::nullopt).end_array();
  json.key("c").begin_object().end_object();
  json.key("d").begin_array().begin_object().string_field("e", "f").end_object().end_array();
  json.optional_field("g", "h");
  json.bool_field("i", false);
  json.null_field("j");
  json.end_object();
  EXPECT_EQ(json.text(),
            R"({"a":1,"b":[true,null,null],"c":{},"d":[{"e":"f"}],"g":"h","i":false,"j":null})");
}

}  // namespace
}  // namespace morvel_expand
