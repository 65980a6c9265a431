/*
 * Turns a diagnostic into a single JSON object by driving one JsonWriter from top to bottom, so
 * the order of the calls is the order of the fields. Spans of the diagnostic and parts of its
 * suggestions share write_span, which converts byte ranges to positions through the source file.
 * Suggestions have no field of their own: they follow the ordinary sub-diagnostics in `children`.
 */
#include "tools/morvel-expand/diagnostics/json_diagnostic.hpp"

#include "tools/morvel-expand/diagnostics/error_codes.hpp"
#include "tools/morvel-expand/diagnostics/json.hpp"

namespace morvel_expand {
namespace {

// Counts every byte except UTF-8 continuation bytes, so a two-byte `é` counts once.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// A span with the text a suggestion puts in its place, if it is a suggestion's.
void write_span(JsonWriter& json, const SpanLabel& span, const SourceFile& file,
                const std::string* replacement = nullptr, std::string_view applicability = {}) {
  const auto [begin, end] = span.range;
  // An end before the beginning is raised to it, which makes the span empty and keeps the line
  // loop below running at least once.
  const Position start = file.position(begin);
  const Position stop = file.position(std::max(begin, end));
  json.begin_object();
  json.string_field("file_name", file.name());
  json.number_field("byte_start", begin);
  json.number_field("byte_end", std::max(begin, end));
  json.number_field("line_start", start.line);
  json.number_field("line_end", stop.line);
  json.number_field("column_start", start.column);
  json.number_field("column_end", stop.column);
  json.bool_field("is_primary", span.primary);
  json.key("text").begin_array();
  for (std::size_t line = start.line; line <= stop.line; ++line) {
    const std::string_view text = file.line_text(line);
    json.begin_object();
    json.string_field("text", text);
    json.number_field("highlight_start", line == start.line ? start.column : 1);
    json.number_field("highlight_end", line == stop.line ? stop.column : characters(text) + 1);
    json.end_object();
  }
  json.end_array();
  json.optional_field("label", span.label);
  // The pointer, not the text, tells a suggestion apart: an empty replacement, which deletes the
  // range, is still written as a string.
  if (replacement != nullptr) {
    json.string_field("suggested_replacement", *replacement);
    json.string_field("suggestion_applicability", applicability);
  } else {
    json.null_field("suggested_replacement");
    json.null_field("suggestion_applicability");
  }
  json.null_field("expansion");
  json.end_object();
}

}  // namespace

std::string to_json(const Diagnostic& diagnostic, const SourceFile* file,
                    const std::string& rendered) {
  JsonWriter json;
  json.begin_object();
  json.string_field("$message_type", "diagnostic");
  json.string_field("message", diagnostic.message);
  if (diagnostic.code.empty()) {
    json.null_field("code");
  } else {
    json.key("code").begin_object();
    json.string_field("code", diagnostic.code);
    json.string_field("explanation", explanation(diagnostic.code));
    json.end_object();
  }
  json.string_field("level", level_name(diagnostic.level));
  json.key("spans").begin_array();
  // Without a file there are no positions to compute, so the array stays empty but is still
  // present.
  if (file != nullptr) {
    for (const SpanLabel& span : diagnostic.spans) write_span(json, span, *file);
  }
  json.end_array();
  json.key("children").begin_array();
  for (const SubDiagnostic& child : diagnostic.children) {
    json.begin_object();
    json.string_field("message", child.message);
    json.null_field("code");
    json.string_field("level", level_name(child.level));
    json.key("spans").begin_array().end_array();
    json.key("children").begin_array().end_array();
    json.null_field("rendered");
    json.end_object();
  }
  // Each suggestion becomes a child of level help, with one span per part, all carrying the same
  // applicability.
  for (const Suggestion& suggestion : diagnostic.suggestions) {
    json.begin_object();
    json.string_field("message", suggestion.message);
    json.null_field("code");
    json.string_field("level", level_name(Level::Help));
    json.key("spans").begin_array();
    if (file != nullptr) {
      for (const auto& [range, text] : suggestion.parts) {
        // The part's span is built on the spot as primary and without a label.
        write_span(json, {range, true, {}}, *file, &text, suggestion.applicability);
      }
    }
    json.end_array();
    json.key("children").begin_array().end_array();
    json.null_field("rendered");
    json.end_object();
  }
  json.end_array();
  // Line feeds in the human text are escaped by the writer, so the result stays on one line.
  json.string_field("rendered", rendered);
  json.end_object();
  return json.text();
}

}  // namespace morvel_expand
