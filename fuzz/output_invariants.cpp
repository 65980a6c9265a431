/*
 * Decides whether a macro's output is acceptable by working from its tokens and its printed text.
 * `check_output` first asks `compile_error_message` whether the output is an error; an error's
 * message is matched against known forms, while a success is checked by the kind of macro. For
 * literal macros the constructor calls are collected, their values range-checked, and the whole
 * expression rebuilt from them and compared with the print. Both paths end in a lex and print
 * round trip. The code counts on `fail` not returning, since later lines index and dereference
 * what was just checked.
 */
#include "fuzz/output_invariants.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <vector>

#include "fuzz/check.hpp"
#include "src/helpers/string.hpp"
#include "src/internal_error.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace morvel_fuzz {
namespace {

namespace pm = morvel_macros::proc_macro;
using pm::Delimiter;
using pm::TokenTree;

// One `::morvel::Type::__from_..._unchecked(a, b, ...,)` call found in an output.
struct Call {
  std::string type;
  std::string function;
  // Signed, since years and the parts of an offset can be negative.
  std::vector<std::int64_t> arguments;
};

// Accepts the whole text or nothing. `-5` gives -5, but `1_000` stops at the underscore and `5u8`
// at the suffix, so both give no value, as do an empty text and a number too large for 64 bits.
std::optional<std::int64_t> integer(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `(a, b, ...,)`: every argument an integer literal followed by a comma.
std::vector<std::int64_t> read_arguments(const pm::Group& group, std::string_view printed) {
  std::vector<std::int64_t> arguments;
  const auto trees = group.stream().trees();
  // Trees are read in pairs, so `(2020, 60,)` is four trees and two values. The last comma is
  // required too: without it the final pair has no second tree and fails. An empty group gives no
  // arguments, which the count checks on each call reject later.
  for (std::size_t i = 0; i < trees.size(); i += 2) {
    const pm::Literal* literal = trees[i].literal();
    const std::optional<std::int64_t> value = literal ? integer(literal->text()) : std::nullopt;
    const pm::Punct* comma = i + 1 < trees.size() ? trees[i + 1].punct() : nullptr;
    if (!value || comma == nullptr || *comma != ',') {
      fail("a constructor argument is not an integer literal and a comma", printed);
    }
    arguments.push_back(*value);
  }
  return arguments;
}

// Every call of an `__from_...` function, in output order; the type is the path segment
// before the function's `::`.
void collect_calls(const TokenStream& stream, std::string_view printed, std::vector<Call>& calls) {
  const auto trees = stream.trees();
  for (std::size_t i = 0; i < trees.size(); ++i) {
    if (const pm::Group* group = trees[i].group()) {
      // The calls sit inside `const { ... }` and `unsafe { ... }` blocks, so they are found only
      // by going down into groups.
      collect_calls(group->stream(), printed, calls);
      continue;
    }
    const pm::Ident* function = trees[i].ident();
    if (function == nullptr || !function->text().starts_with("__from_")) continue;
    const pm::Group* arguments = i + 1 < trees.size() ? trees[i + 1].group() : nullptr;
    // In `Date::__from_...` the two colons are separate trees, which puts the type three places
    // before the function. The trees between are not looked at here; the text comparison in
    // `check_literal_success` covers them.
    const pm::Ident* type = i >= 3 ? trees[i - 3].ident() : nullptr;
    if (arguments == nullptr || arguments->delimiter() != Delimiter::Parenthesis ||
        type == nullptr) {
      fail("a constructor is not called as `Type::function(...)`", printed);
    }
    calls.push_back({std::string(type->text()), std::string(function->text()),
                     read_arguments(*arguments, printed)});
    // Steps over the argument group, which `read_arguments` has already read in full.
    ++i;
  }
}

// The text the printer gives a call: `unsafe { ::morvel::Date::__from_..._unchecked(1, 2,) }`.
std::string call_text(const Call& call) {
  std::string text = "unsafe { ::morvel::" + call.type + "::" + call.function + "(";
  for (std::size_t i = 0; i < call.arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(call.arguments[i]);
  }
  // An argument list with no entries would come out as `(,)`, but the range checks have fixed the
  // count at two, three or four before this runs.
  return text + ",) }";
}

void check_date(const Call& call, std::string_view printed) {
  using namespace std::chrono;
  if (call.function != "__from_ordinal_date_unchecked" || call.arguments.size() != 2) {
    fail("a date is not built from a year and an ordinal", printed);
  }
  const std::int64_t y = call.arguments[0];
  const std::int64_t ordinal = call.arguments[1];
  // This check must come before the cast to `int` below, which is then sure to keep the value.
  if (y < -9999 || y > 9999) fail("a date's year lies outside ±9999", printed);
  if (ordinal < 1 || ordinal > 366) fail("a date's ordinal lies outside 1 to 366", printed);
  // The ordinal exists when counting that many days from 1 January stays in the year.
  const year the_year{static_cast<int>(y)};
  // Ordinals start at 1, hence the subtraction. For 2023 and 366, 1 January plus 365 days is 1
  // January 2024, so the check fails; for 2024 the same sum is 31 December 2024, which passes.
  const sys_days day = sys_days(the_year / January / 1) + days(ordinal - 1);
  if (year_month_day(day).year() != the_year) {
    fail("a date's ordinal does not exist in its year", printed);
  }
}

void check_rede(const Call& call, std::string_view printed) {
  if (call.function != "__from_hms_nanos_unchecked" || call.arguments.size() != 4) {
    fail("a time is not built from hour, minute, second and nanosecond", printed);
  }
  const auto& a = call.arguments;
  // The count check above makes the four indexes valid. Upper bounds are exclusive, so a second of
  // 60 is refused.
  if (std::ranges::any_of(a, [](std::int64_t v) { return v < 0; }) || a[0] >= 24 || a[1] >= 60 ||
      a[2] >= 60 || a[3] >= 1'000'000'000) {
    fail("a time lies outside 0:00:00.000000000 to 23:59:59.999999999", printed);
  }
}

void check_offset(const Call& call, std::string_view printed) {
  if (call.function != "__from_hms_unchecked" || call.arguments.size() != 3) {
    fail("an offset is not built from hours, minutes and seconds", printed);
  }
  const auto& a = call.arguments;
  const auto magnitude = [](std::int64_t v) { return v < 0 ? -v : v; };
  if (magnitude(a[0]) > 25 || magnitude(a[1]) > 59 || magnitude(a[2]) > 59) {
    fail("an offset lies outside ±25:59:59", printed);
  }
  // Zero counts as either sign: -1, 0, -30 passes because nothing is positive, while 1, -30, 0
  // fails both tests.
  const bool none_negative = std::ranges::all_of(a, [](std::int64_t v) { return v >= 0; });
  const bool none_positive = std::ranges::all_of(a, [](std::int64_t v) { return v <= 0; });
  if (!none_negative && !none_positive) fail("an offset's parts differ in sign", printed);
}

// The constructor types a literal macro's success calls, in order; the offset of
// `datetime` is optional.
std::vector<std::string_view> expected_types(std::string_view macro, std::size_t calls) {
  if (macro == "date") return {"Date"};
  if (macro == "rede") return {"Rede"};
  if (macro == "offset") return {"UtcOffset"};
  if (macro == "utc_datetime") return {"Date", "Rede"};
  // Any other count for `datetime` gets the list of two, so an output with one call or four fails
  // the size comparison in the caller.
  if (calls == 3) return {"Date", "Rede", "UtcOffset"};
  return {"Date", "Rede"};
}

// Exactly the expression the macro's values make, each value in range.
void check_literal_success(std::string_view macro, const TokenStream& output,
                           const std::string& printed) {
  std::vector<Call> calls;
  collect_calls(output, printed, calls);
  const std::vector<std::string_view> types = expected_types(macro, calls.size());
  // Must precede the loop and the rebuilding below, which index `types` and `calls` by position.
  if (calls.size() != types.size()) fail("the output calls the wrong constructors", printed);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].type != types[i]) fail("the output calls the wrong constructors", printed);
    if (types[i] == "Date") check_date(calls[i], printed);
    if (types[i] == "Rede") check_rede(calls[i], printed);
    if (types[i] == "UtcOffset") check_offset(calls[i], printed);
  }
  std::string expected;
  if (macro == "datetime") {
    expected = "::morvel::PrimitiveDateRede::new(" + call_text(calls[0]) + ", " +
               call_text(calls[1]) + ",)";
    if (calls.size() == 3) expected += ".assume_offset(" + call_text(calls[2]) + ")";
  } else if (macro == "utc_datetime") {
    expected =
        "::morvel::UtcDateRede::new(" + call_text(calls[0]) + ", " + call_text(calls[1]) + ",)";
  } else {
    expected = call_text(calls[0]);
  }
  expected = "const { " + expected + " }";
  // Comparing the full text catches what the collected calls cannot show, such as extra tokens or
  // a wrong path. A value written `007` is read as 7 and rebuilt as `7`, so it fails here too.
  if (printed != expected) fail("the output is not the expression its values make", printed);
}

// Only the fixed wrapper is compared, because the items between the brackets vary with the
// description.
void check_description_success(const std::string& printed) {
  constexpr std::string_view kStart =
      "const { use ::morvel::format_description::{*, modifier::*}; &[";
  constexpr std::string_view kEnd = "] as &[BorrowedFormatItem] }";
  if (!printed.starts_with(kStart) || !printed.ends_with(kEnd)) {
    fail("a format description is not a constant slice of format items", printed);
  }
}

bool is_literal_message(std::string_view message) {
  if (message == "unexpected end of input" || message == "missing component: sign" ||
      message == "groups nested too deeply") {
    return true;
  }
  // An empty invisible group has no text, so the token's text may be empty.
  if (message.starts_with("unexpected token: ")) return true;
  constexpr std::string_view kInvalid = "invalid component: ";
  if (!message.starts_with(kInvalid)) return false;
  message.remove_prefix(kInvalid.size());
  // The value is the literal's text, which a host other than the compiler may leave empty.
  const std::size_t was = message.find(" was ");
  if (was == std::string_view::npos) return false;
  constexpr std::array<std::string_view, 9> kNames = {
      "year", "month or ordinal", "month", "week", "day", "ordinal", "hour", "minute", "second"};
  return std::ranges::find(kNames, message.substr(0, was)) != kNames.end();
}

bool is_front_end_message(std::string_view message) {
  constexpr std::array<std::string_view, 7> kMessages = {
      "expected string literal",          "expected `=`",
      "expected 1 or 2",                  "invalid format description version",
      "unexpected end of input",          "invalid escape in string literal",
      "groups nested too deeply"};
  return std::ranges::find(kMessages, message) != kMessages.end() ||
         is_description_message(message) || message.starts_with("unexpected token: ");
}

void check_relexes(const std::string& printed) {
  pm::SourceSpans spans;
  const auto relexed = pm::lex(printed, spans);
  if (!relexed) fail("the output does not lex: " + relexed.error().message, printed);
  // Texts are compared, not trees, so the new spans from lexing play no part.
  if (pm::print(*relexed) != printed) fail("the output does not print back the same", printed);
}

}  // namespace

std::optional<std::string> compile_error_message(const TokenStream& output) {
  const auto trees = output.trees();
  // `::core::compile_error!(...)` is eight trees: two colons, `core`, two colons, the name at
  // index 5, `!` and the group at index 7.
  if (trees.size() != 8) return std::nullopt;
  const pm::Ident* name = trees[5].ident();
  if (name == nullptr || name->text() != "compile_error") return std::nullopt;
  const pm::Group* group = trees[7].group();
  const std::string printed = pm::print(output);
  const pm::Literal* literal = group != nullptr && group->stream().size() == 1
                                   ? group->stream().trees()[0].literal()
                                   : nullptr;
  // Once the name matches, a different shape is a failure and no longer "not an error". The prefix
  // settles the trees not looked at above, and its quote rules out raw and byte strings.
  if (!printed.starts_with("::core::compile_error!(\"") || literal == nullptr) {
    fail("a compile error is not `::core::compile_error!(\"...\")`", printed);
  }
  try {
    auto decoded = morvel_macros::string::parse(*literal);
    if (!decoded) fail("a compile error's message is not a string literal", printed);
    return std::string(decoded->bytes.begin(), decoded->bytes.end());
  } catch (const morvel_macros::InternalError& error) {
    fail("a compile error's message does not decode: " + error.text(), printed);
  }
}

void check_output(std::string_view macro, const TokenStream& output) {
  const std::string printed = pm::print(output);
  // The decoded message alone chooses the path: with one, the output is judged as an error, and
  // without one it has to be a valid success.
  if (const std::optional<std::string> message = compile_error_message(output)) {
    const bool known = macro == "format_description" ? is_front_end_message(*message)
                                                     : is_literal_message(*message);
    if (!known) fail("a compile error has a message of no known form", printed);
  } else if (macro == "format_description") {
    check_description_success(printed);
  } else {
    check_literal_success(macro, output, printed);
  }
  check_relexes(printed);
}

bool is_description_message(std::string_view message) {
  // Messages are matched whole, so a reworded one has to be changed here as well. The array size
  // must equal the number of entries: spare elements would be empty strings and let an empty
  // message through.
  constexpr std::array<std::string_view, 15> kMessages = {
      "unexpected end of input",
      "invalid escape sequence",
      "expected component name",
      "expected whitespace after `optional`",
      "expected whitespace after `first`",
      "expected opening bracket",
      "unclosed bracket",
      "modifier must be of the form `key:value`",
      "expected modifier key",
      "expected modifier value",
      "invalid component",
      "invalid modifier key",
      "missing required modifier",
      "invalid modifier value",
      "description is nested too deeply",
  };
  return std::ranges::find(kMessages, message) != kMessages.end();
}

void for_each_span(const TokenStream& stream, const std::function<void(Span)>& visit) {
  for (const TokenTree& tree : stream) {
    // A group's own span is visited before those of its contents.
    visit(tree.span());
    if (const pm::Group* group = tree.group()) for_each_span(group->stream(), visit);
  }
}

}  // namespace morvel_fuzz
