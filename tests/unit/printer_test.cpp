/*
 * Checks that `print` turns token trees back into the exact text they came from. Each text is
 * lexed, then printed twice: once with the punctuation spacing the lexer recorded, and once after
 * `as_emitted` has reset that spacing to what the emitters produce. Both must give the same text,
 * so the printed form cannot depend on where the trees came from.
 */
#include "src/proc_macro/printer.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "src/proc_macro/source_lexer.hpp"

namespace morvel_macros::proc_macro {
namespace {

TokenStream lexed(std::string_view source) {
  SourceSpans spans;
  auto trees = lex(source, spans);
  EXPECT_TRUE(trees) << trees.error().message;
  // A lex failure is recorded above and then yields an empty stream, so the error value is never
  // dereferenced.
  return trees ? *std::move(trees) : TokenStream();
}

// The trees as the emitters make them: every punct `Alone` but the first `:` of `::`.
TokenStream as_emitted(const TokenStream& stream) {
  TokenStream out;
  const auto trees = stream.trees();
  for (std::size_t i = 0; i < trees.size(); ++i) {
    // Groups are rebuilt recursively, so puncts at every depth get the emitters' spacing.
    if (const Group* group = trees[i].group()) {
      out.push(Group(group->delimiter(), as_emitted(group->stream())));
    } else if (const Punct* punct = trees[i].punct()) {
      // In `a::b` the first colon is Joint and followed by another, so it stays Joint; the second
      // has no colon after it and becomes Alone. Two colons written apart are not merged.
      const bool path = *punct == ':' && i + 1 < trees.size() && trees[i + 1].punct() != nullptr &&
                        *trees[i + 1].punct() == ':' && punct->spacing() == Spacing::Joint;
      out.push(Punct(punct->as_char(), path ? Spacing::Joint : Spacing::Alone));
    } else {
      out.push(trees[i]);
    }
  }
  return out;
}

// `text` is printed back as it is written, whether the trees come from the source lexer
// or are built the way the emitters build them.
void canonical(std::string_view text) {
  SCOPED_TRACE(text);
  const TokenStream trees = lexed(text);
  EXPECT_EQ(print(trees), text);
  EXPECT_EQ(print(as_emitted(trees)), text);
}

TEST(Printer, LiteralMacroOutputs) {
  canonical("const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 61,) } }");
  canonical(
      "const { ::morvel::PrimitiveDateRede::new(unsafe { "
      "::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }, unsafe { "
      "::morvel::Rede::__from_hms_nanos_unchecked(12, 30, 0, 0,) },).assume_offset(unsafe { "
      "::morvel::UtcOffset::__from_hms_unchecked(1, 0, 0,) }) }");
  canonical("const { unsafe { ::morvel::UtcOffset::__from_hms_unchecked(-5, -30, 0,) } }");
  canonical("x.assume_offset(y)");
}

TEST(Printer, CompileError) {
  canonical("::core::compile_error!(\"msg\")");
  canonical("::core::compile_error!(\"invalid component: minute was 60\")");
}

TEST(Printer, FormatDescriptionOutputs) {
  // In `{*, modifier::*}` the lexer marks the first `*` Joint because a comma touches it, while
  // the emitted form has it Alone; both must print as `*,`.
  canonical(
      "const { use ::morvel::format_description::{*, modifier::*}; &[] as &[BorrowedFormatItem] }");
  canonical("{ unsafe { ::core::num::NonZero::<u16>::new_unchecked(5) } }");
  canonical(
      "Component::Day({ let mut value = Day::default(); value.padding = Padding::Space; value })");
  canonical("BorrowedFormatItem::Component { 0: Component::Day(Day::default()) }");
  canonical("BorrowedFormatItem::Literal(b\"-\")");
  canonical("&[BorrowedFormatItem::Literal(b\"a\"), BorrowedFormatItem::Optional(&x)]");
}

// Braces are padded inside unless they are empty; parentheses and brackets are not.
TEST(Printer, GroupsInMessages) {
  canonical("(a, b)");
  canonical("[1, 2]");
  canonical("{ a }");
  canonical("{}");
  canonical("()");
}

TEST(Printer, InvisibleGroupShowsItsContents) {
  TokenStream inner = lexed("a + 1");
  TokenStream outer;
  // Built by hand, since no source text spells a group without delimiters.
  outer.push(Group(Delimiter::None, std::move(inner)));
  EXPECT_EQ(print(outer), "a + 1");
}

}  // namespace
}  // namespace morvel_macros::proc_macro
