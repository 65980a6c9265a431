/*
 * Writes a diagnostic as one JSON object in the shape of rustc's JSON messages. The message and
 * level come first, then an object for each labelled span, then the child notes, and last the text
 * already rendered for people. Keys with no value here are still written, as null or an empty
 * array.
 */
#include "tools/morvel-expand/json_diagnostic.hpp"

#include "tools/morvel-expand/json.hpp"

namespace morvel_expand {
namespace {

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: `é`, C3 A9, gives 1.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void write_span(JsonWriter& json, const SpanLabel& span, const SourceFile& file) {
  const auto [begin, end] = span.range;
  const Position start = file.position(begin);
  // A range whose end lies before its begin is written as empty, at its begin.
  const Position stop = file.position(std::max(begin, end));
  json.begin_object()
      .key("file_name").string(file.name())
      .key("byte_start").number(begin)
      .key("byte_end").number(std::max(begin, end))
      .key("line_start").number(start.line)
      .key("line_end").number(stop.line)
      .key("column_start").number(start.column)
      .key("column_end").number(stop.column)
      .key("is_primary").boolean(span.primary)
      .key("text").begin_array();
  // One entry per source line, the highlight's end being exclusive. A span from column 5 of a
  // 10-character line to column 3 of the next gives 5 to 11, then 1 to 3.
  for (std::size_t line = start.line; line <= stop.line; ++line) {
    const std::string_view text = file.line_text(line);
    json.begin_object()
        .key("text").string(text)
        .key("highlight_start").number(line == start.line ? start.column : 1)
        .key("highlight_end").number(line == stop.line ? stop.column : characters(text) + 1)
        .end_object();
  }
  json.end_array()
      .key("label").optional_string(span.label)
      .key("suggested_replacement").null()
      .key("suggestion_applicability").null()
      .key("expansion").null()
      .end_object();
}

}  // namespace

std::string to_json(const Diagnostic& diagnostic, const SourceFile* file,
                    const std::string& rendered) {
  JsonWriter json;
  json.begin_object()
      .key("$message_type").string("diagnostic")
      .key("message").string(diagnostic.message)
      .key("code").null()
      .key("level").string(level_name(diagnostic.level))
      .key("spans").begin_array();
  // Without a file the labels have no text to be placed in, so the array stays empty.
  if (file != nullptr) {
    for (const SpanLabel& span : diagnostic.spans) write_span(json, span, *file);
  }
  json.end_array().key("children").begin_array();
  for (const SubDiagnostic& child : diagnostic.children) {
    json.begin_object()
        .key("message").string(child.message)
        .key("code").null()
        .key("level").string(level_name(child.level))
        .key("spans").begin_array().end_array()
        .key("children").begin_array().end_array()
        .key("rendered").null()
        .end_object();
  }
  json.end_array().key("rendered").string(rendered).end_object();
  return json.text();
}

}  // namespace morvel_expand
