// Arbitrary bytes as a format description, in version 1 and version 2: compiled, emitted,
// and compiled again through the macro from a string literal holding the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.hpp"
#include "fuzz/output_invariants.hpp"
#include "src/format_description/parse_with_version.hpp"
#include "src/internal_error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_cursor.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace {

namespace pm = morvel_macros::proc_macro;
using morvel_fuzz::fail;
using morvel_macros::format_description::public_::OwnedFormatItem;

// The direct compilation reports errors at this span, and `compile_through_macro` gives the
// macro's literal the same one, so both routes compile under equal conditions.
constexpr pm::Span kLiteralSpan = pm::Span::from_host(0);

// What one compilation made, in terms two compilations can be compared by.
struct Outcome {
  // Absent when the description compiled. The macro's own error is compared with this optional as
  // a whole, so success has to match success as well as text matching text.
  std::optional<std::string> error;
  // Stays empty when there is an error, because `compile` returns before it prints anything; an
  // empty description that compiles to no items leaves it empty too.
  std::string items;  // the printed items, one per line
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string shown(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Expects the caller to have ruled out every byte that could start something other than text. No
// bytes must then give no items, and anything else exactly one literal, not several adjacent ones.
void check_literal_item(const std::vector<OwnedFormatItem>& items,
                        std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    if (!items.empty()) fail("an empty description has items", "");
    return;
  }
  const auto* literal = items.size() == 1 ? items[0].literal() : nullptr;
  if (literal == nullptr || !std::ranges::equal(literal->bytes, bytes)) {
    fail("a description without brackets is not one literal of its bytes", shown(bytes));
  }
}

// Compiles without the macro layer and checks the result on the way: errors must have a known
// message and span, and each item must print to text that lexes. The returned outcome is the
// reference for the other version and for the macro.
Outcome compile(std::uint8_t version, std::span<const std::uint8_t> bytes) {
  Outcome outcome;
  try {
    auto items =
        morvel_macros::format_description::parse_with_version(version, bytes, kLiteralSpan);
    if (!items) {
      const morvel_macros::Error& error = items.error();
      outcome.error = error.to_string();
      if (!morvel_fuzz::is_description_message(*outcome.error)) {
        fail("a description error has no known message: " + *outcome.error, shown(bytes));
      }
      if (error.span_start() != kLiteralSpan || error.span_end() != kLiteralSpan) {
        fail("a description error is not reported at the whole literal", shown(bytes));
      }
      return outcome;
    }
    // A backslash rules out the literal check in version 2 only: `a\b` must come back as one
    // literal of three bytes in version 1, while version 2 skips the check. A lone `]` does not
    // count as a bracket here, so it has to stay literal text.
    const bool bracketless = std::ranges::find(bytes, '[') == bytes.end() &&
                             (version == 1 || std::ranges::find(bytes, '\\') == bytes.end());
    // Has to come before the loop below, which moves the items out of the vector.
    if (bracketless) check_literal_item(*items, bytes);
    for (OwnedFormatItem& item : *items) {
      pm::TokenStream tokens;
      append_to(std::move(item), tokens);
      const std::string printed = pm::print(tokens);
      pm::SourceSpans spans;
      if (!pm::lex(printed, spans)) fail("an emitted item does not lex", printed);
      // The newline ends each item instead of separating them, which is the form
      // `compile_through_macro` rebuilds from the macro's output.
      outcome.items += printed + "\n";
    }
  } catch (const morvel_macros::InternalError& error) {
    fail("internal error: " + error.text(), shown(bytes));
  }
  return outcome;
}

// The same description through `format_description!`, its bytes in `literal`.
void compile_through_macro(std::uint8_t version, pm::Literal literal, const Outcome& direct,
                           std::span<const std::uint8_t> bytes) {
  pm::TokenStream input;
  // Version 2 is asked for with a leading `version = 2,`. Version 1 passes the bare literal, so
  // the comparison also checks that the macro falls back to version 1.
  if (version == 2) {
    input.push(pm::Ident("version", pm::Span::call_site()));
    input.push(pm::Punct('=', pm::Spacing::Alone));
    input.push(pm::Literal("2", pm::Span::call_site()));
    input.push(pm::Punct(',', pm::Spacing::Alone));
  }
  literal.set_span(kLiteralSpan);
  input.push(std::move(literal));
  pm::TokenStream output;
  try {
    output = morvel_macros::format_description::format_description(std::move(input));
  } catch (const morvel_macros::InternalError& error) {
    fail("internal error: " + error.text(), shown(bytes));
  }
  morvel_fuzz::check_output("format_description", output);
  if (morvel_fuzz::compile_error_message(output) != direct.error) {
    fail("the macro and the compiler disagree on the description", shown(bytes));
  }
  // Only a successful expansion has the slice that the code below indexes into without checking.
  if (direct.error) return;
  // The elements of `&[ITEM, ...,]`, each followed by a comma, printed one per line as the
  // direct compilation printed its items.
  const auto block = output.trees()[1].group()->stream().trees();
  // Looks only at the block's own trees, so brackets nested inside other groups are not
  // considered.
  const auto slice = std::ranges::find_if(block, [](const pm::TokenTree& tree) {
    return tree.group() != nullptr && tree.group()->delimiter() == pm::Delimiter::Bracket;
  });
  std::string elements;
  pm::TokenStream element;
  for (const pm::TokenTree& tree : slice->group()->stream()) {
    // Commas inside an item's own groups are not seen here, as a group is one tree. `[A, B,]`
    // gives "A\nB\n"; an element without its closing comma would never be added, and the
    // comparison would fail.
    if (tree.punct() != nullptr && *tree.punct() == ',') {
      elements += pm::print(element) + "\n";
      element = pm::TokenStream();
    } else {
      element.push(tree);
    }
  }
  if (elements != direct.items) {
    fail("the macro emits other items than the description compiles to", shown(bytes));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const Outcome v1 = compile(1, bytes);
  const Outcome v2 = compile(2, bytes);
  // The versions differ only in `[[` and in the backslash.
  const bool same_in_both = std::ranges::find(bytes, '\\') == bytes.end() &&
                            std::ranges::search(bytes, std::string_view("[[")).empty();
  if (same_in_both && v1 != v2) fail("versions 1 and 2 disagree", shown(bytes));

  for (std::uint8_t version : {std::uint8_t{1}, std::uint8_t{2}}) {
    const Outcome& direct = version == 1 ? v1 : v2;
    compile_through_macro(version, pm::Literal::byte_string(bytes), direct, bytes);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A string literal can hold only valid UTF-8, so a lone byte 0xFF is tried only as a byte
    // string.
    if (!pm::detail::find_invalid_utf8(text)) {
      compile_through_macro(version, pm::Literal::string(text), direct, bytes);
    }
  }
  return 0;
}
