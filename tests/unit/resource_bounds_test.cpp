// Inputs far past anything a person writes: deep nesting, long inputs, huge token counts.
// Each must end in a clear error or a result, never in a stack overflow, and take memory in
// proportion to the input. Time is shown by bench/bounds_benchmark.cpp, not here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "src/format_description/parse_with_version.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "tests/unit/support/allocation_counter.hpp"
#include "tests/unit/support/expand.hpp"

namespace morvel_macros::testing {
namespace {

using proc_macro::kMaxGroupDepth;
using proc_macro::SourceSpans;
using proc_macro::Span;

constexpr std::size_t kDeep = 100'000;
constexpr std::size_t kMegabyte = 1 << 20;

std::string repeat(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// `text` repeated until it fills about `size` bytes.
std::string filled(std::string_view text, std::size_t size) {
  return repeat(text, size / text.size());
}

Result<std::vector<format_description::public_::OwnedFormatItem>> compile(std::uint8_t version,
                                                                          std::string_view text) {
  return format_description::parse_with_version(
      version, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
      Span::from_host(0));
}

// `levels` optional items, each holding the literal `x` and the next, around `inner`: two
// brackets a level.
std::string nested_optionals(std::size_t levels, std::string_view inner) {
  return repeat("[optional [x", levels) + std::string(inner) + repeat("]]", levels);
}

TEST(ResourceBounds, DescriptionsNestAtMost255BracketsDeep) {
  for (std::uint8_t version : {1, 2}) {
    SCOPED_TRACE(version);
    EXPECT_TRUE(compile(version, nested_optionals(127, "[year]")));
    for (const std::string& description :
         {nested_optionals(128, ""), nested_optionals(kDeep, ""),
          repeat("[first [x", kDeep) + repeat("]]", kDeep), repeat("[optional [x", kDeep)}) {
      const auto items = compile(version, description);
      ASSERT_FALSE(items);
      EXPECT_EQ(items.error().to_string(), "description is nested too deeply");
    }
  }
  // Through the macro the error covers the whole string literal.
  const std::string literal = "\"" + nested_optionals(kDeep, "") + "\"";
  const Outcome outcome = expand("format_description", literal);
  EXPECT_EQ(outcome.text, "description is nested too deeply");
  EXPECT_EQ(outcome.covered, literal);
}

TEST(ResourceBounds, SourceLexerRefusesTheDelimiterPastTheDepthBound) {
  const std::string message = "too many nested delimiters: at most " +
                              std::to_string(kMaxGroupDepth) + " may be open at once";
  for (std::string_view openings : {"(", "[", "{", "([{"}) {
    SCOPED_TRACE(openings);
    SourceSpans spans;
    const auto trees = proc_macro::lex(repeat(openings, kDeep), spans);
    ASSERT_FALSE(trees);
    EXPECT_EQ(trees.error().message, message);
    EXPECT_EQ(trees.error().range, (proc_macro::ByteRange{kMaxGroupDepth, kMaxGroupDepth + 1}));
  }
  // At the bound everything still works: lexing, printing, a macro's input (which names the
  // first group inside as many as the bridge carries), dropping.
  const std::string deepest = repeat("(", kMaxGroupDepth) + repeat(")", kMaxGroupDepth);
  SourceSpans spans;
  const auto trees = proc_macro::lex(deepest, spans);
  ASSERT_TRUE(trees);
  EXPECT_EQ(proc_macro::print(*trees), deepest);
  const Outcome outcome =
      expand("date", repeat("(", kMaxGroupDepth - 1) + repeat(")", kMaxGroupDepth - 1));
  EXPECT_EQ(outcome.text, "groups nested too deeply");
  const std::size_t inside = kMaxGroupDepth - 1 - proc_macro::kMaxNesting;
  EXPECT_EQ(outcome.covered, repeat("(", inside) + repeat(")", inside));
}

// `count` distinct tokens `t0 t1 ...`, so that the one an error names tells where it is.
std::string numbered_tokens(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += " t" + std::to_string(i);
  return out;
}

// The allocations macro `name` makes while it runs on the trees of `input`, lexed before.
std::size_t allocations_of(std::string_view name, std::string_view input) {
  SourceSpans spans;
  auto trees = proc_macro::lex(input, spans);
  EXPECT_TRUE(trees) << trees.error().message;
  const auto table = macro_table();
  const auto* macro = &*std::ranges::find(table, name, &MacroEntry::name);
  AllocationCounter counter;
  macro->expand(std::move(*trees));
  return counter.allocations();
}

// A failure early in a long input is the first one, and finding it costs the same however
// much input follows: nothing after the failing token is read or copied.
TEST(ResourceBounds, TheFirstErrorEndsAMacroWhateverFollows) {
  struct Row {
    std::string_view macro;
    std::string_view head;
    std::string_view message;
    std::string_view covered;
  };
  for (const Row& row : {
           Row{"date", "2020-13-01", "invalid component: month was 13", "13"},
           Row{"date", "2020-01-01", "unexpected token: t0", "t0"},
           Row{"rede", "24:00", "invalid component: hour was 24", "24"},
           Row{"offset", "+1:", "unexpected token: t0", "t0"},
           Row{"datetime", "2020-01-01 0:00 +26", "invalid component: hour was 26", "26"},
           Row{"utc_datetime", "2020-01-01 0:00", "unexpected token: t0", "t0"},
           Row{"format_description", "\"[year]\"", "unexpected token: t0", "t0"},
       }) {
    SCOPED_TRACE(std::string(row.macro) + "!(" + std::string(row.head) + " ...)");
    const std::string long_input = std::string(row.head) + numbered_tokens(kDeep);
    const Outcome outcome = expand(row.macro, long_input);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, row.message);
    EXPECT_EQ(outcome.covered, row.covered);
    EXPECT_EQ(allocations_of(row.macro, long_input),
              allocations_of(row.macro, std::string(row.head) + numbered_tokens(10)));
  }
}

// The allocations of compiling a description that fails at its first item.
std::size_t allocations_of_failing_description(std::size_t items_after) {
  const std::string description = "[foo]" + repeat("[year]", items_after);
  AllocationCounter counter;
  EXPECT_EQ(compile(2, description).error().to_string(), "invalid component");
  return counter.allocations();
}

TEST(ResourceBounds, ADescriptionStopsAtItsFirstFailingItem) {
  EXPECT_EQ(allocations_of_failing_description(kDeep), allocations_of_failing_description(10));
}

// Peak memory per input byte, measured on a megabyte; the benchmark shows the same ratios at
// ten megabytes. The bounds follow from what a byte turns into: in dense components about 4
// bytes make a format item, in this source about 2.5 bytes make a token tree with its span.
TEST(ResourceBounds, MemoryGrowsInProportionToTheInput) {
  struct Row {
    std::string_view name;
    std::string input;
    std::size_t bytes_per_input_byte;
  };
  const std::string components =
      filled("[year]-[month]-[day] [hour]:[minute]:[second] ", kMegabyte);
  const std::string literal = filled("Hello, world! ", kMegabyte);
  const std::string source =
      filled("fn f(x: u32) -> u32 { let y = date!(2020-01-01); x + 1 } // comment\n", kMegabyte);

  for (std::uint8_t version : {1, 2}) {
    for (const Row& row : {Row{"components", components, 32}, Row{"literal", literal, 2}}) {
      SCOPED_TRACE(std::string(row.name) + " in version " + std::to_string(version));
      AllocationCounter counter;
      EXPECT_TRUE(compile(version, row.input));
      EXPECT_LE(counter.peak_bytes(), row.bytes_per_input_byte * row.input.size());
    }
  }
  AllocationCounter counter;
  SourceSpans spans;
  EXPECT_TRUE(proc_macro::lex(source, spans));
  EXPECT_LE(counter.peak_bytes(), 64 * source.size());
}

}  // namespace
}  // namespace morvel_macros::testing
