#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel_expand {

/// `text` as a JSON string literal, quotes included, escaped as serde_json (and so rustc)
/// escapes: `"` and `\` with a backslash, the control characters as `\n`, `\t`, `\r`, `\b`,
/// `\f` or `\u00XX`, everything else as it is. A byte that is not part of well-formed UTF-8
/// becomes U+FFFD, so that the output is always valid JSON.
std::string json_string(std::string_view text);

/// Writes one JSON value, compact, with its members in the order they are written.
class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  /// The name of the next member of the open object.
  JsonWriter& key(std::string_view name);
  JsonWriter& string(std::string_view text);
  /// A string, or `null` for none.
  JsonWriter& optional_string(const std::optional<std::string>& text);
  JsonWriter& number(std::uint64_t value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();

  /// A member of the open object: `key` and the value.
  JsonWriter& string_field(std::string_view name, std::string_view text) {
    return key(name).string(text);
  }
  JsonWriter& number_field(std::string_view name, std::uint64_t value) {
    return key(name).number(value);
  }
  JsonWriter& bool_field(std::string_view name, bool value) { return key(name).boolean(value); }
  JsonWriter& null_field(std::string_view name) { return key(name).null(); }
  JsonWriter& optional_field(std::string_view name, const std::optional<std::string>& text) {
    return key(name).optional_string(text);
  }

  const std::string& text() const { return out_; }

 private:
  // Writes the comma that separates this value from the one before it, if any.
  void separate();

  std::string out_;
  /// For each open object or array: whether it has a member yet.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

}  // namespace morvel_expand
