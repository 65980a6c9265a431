#include "tools/morvel-expand/expand/literal_words.hpp"

#include <algorithm>
#include <array>

#include "src/internal_error.hpp"
#include "tools/morvel-expand/expand/compile_error.hpp"
#include "tools/morvel-expand/expand/edit_distance.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;
using morvel_macros::proc_macro::SourceSpans;

// The identifiers the literal macros accept, the usual spelling of each first.
constexpr std::array<std::string_view, 7> kWords = {"UTC", "utc", "am", "pm", "AM", "PM", "W"};

// `w05` and `W05`: the week marker run into the week number, one identifier.
std::optional<std::string> split_week(std::string_view word) {
  if (word.size() < 2 || (word[0] != 'w' && word[0] != 'W')) return std::nullopt;
  const std::string_view digits = word.substr(1);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return "W " + std::string(digits);
}

// The word `word` probably misspells: the week marker run into the week number, or a
// close word.
std::optional<std::string> candidate(std::string_view word) {
  if (auto week = split_week(word)) return week;
  if (auto close = best_match(word, kWords); close && *close != word) return std::string(*close);
  return std::nullopt;
}

// Whether `macro` reads `input` past its byte `end`: it expands, or fails after it.
bool reads_past(const morvel_macros::MacroEntry& macro, const std::string& input, std::size_t end,
                morvel_macros::proc_macro::Edition edition) {
  SourceSpans spans;
  auto trees = morvel_macros::proc_macro::lex(input, spans, 0, edition);
  if (!trees) return false;
  try {
    const auto error = as_compile_error(macro.expand(*std::move(trees)));
    if (!error) return true;
    if (!error->start.is_host()) return error->message == "unexpected end of input";
    return spans.range(error->start).begin >= end;
  } catch (const morvel_macros::InternalError&) {
    return false;
  }
}

}  // namespace

std::optional<std::string> suggest_literal_word(const morvel_macros::MacroEntry& macro,
                                                std::string_view source, ByteRange arguments,
                                                ByteRange word,
                                                morvel_macros::proc_macro::Edition edition) {
  const std::string_view before = source.substr(arguments.begin, word.begin - arguments.begin);
  const std::string_view after = source.substr(word.end, arguments.end - word.end);
  auto meant = candidate(source.substr(word.begin, word.end - word.begin));
  if (!meant) return std::nullopt;
  const std::string input = std::string(before) + *meant + std::string(after);
  if (!reads_past(macro, input, before.size() + meant->size(), edition)) return std::nullopt;
  return meant;
}

}  // namespace morvel_expand
