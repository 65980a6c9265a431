/*
 * Turns format description values into Rust tokens and compares their printed text with the
 * expected source. The text overloads print a tree, a component or an item built by hand, while
 * compiled starts from a description string and goes through parsing as well. Invisible
 * delimiters, punctuation spacing and spans do not show in printed text, so tests that depend on
 * them look into the token trees. Other tests cover how literal bytes are stored, an internal
 * error for an impossible value, and where parse errors are reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "src/format_description/format_item/to_public.hpp"
#include "src/format_description/parse_with_version.hpp"
#include "src/format_description/public/component.hpp"
#include "src/format_description/public/modifier.hpp"
#include "src/format_description/public/owned_format_item.hpp"
#include "src/internal_error.hpp"
#include "src/proc_macro/printer.hpp"

namespace morvel_macros::format_description::public_ {
namespace {

using namespace modifier;
using proc_macro::print;

std::string text(const TokenTree& tree) { return print(tree); }

// For a component whose fields all have their default values. ASSERT_NE returns from this helper
// when the tree is not a group, before the pointer is used; that macro also requires the helper to
// return void.
template <typename S>
void default_form(S value, std::string_view expected) {
  const TokenTree tree = into_token_tree(value);
  ASSERT_NE(tree.group(), nullptr);
  // A group without a delimiter prints like its bare contents, so the text comparison below could
  // not tell whether the group is there.
  EXPECT_EQ(tree.group()->delimiter(), Delimiter::None);
  EXPECT_EQ(text(tree), expected);
}

// For a component with at least one changed field: the result must be a brace block that makes a
// default value, applies `assignments` to it and yields it. Only the assignments are passed in;
// the type name comes from S::name, so it must match the Rust type.
template <typename S>
void assignment_form(S value, std::string_view assignments) {
  const TokenTree tree = into_token_tree(value);
  ASSERT_NE(tree.group(), nullptr);
  EXPECT_EQ(tree.group()->delimiter(), Delimiter::Brace);
  EXPECT_EQ(text(tree), "{ let mut value = " + std::string(S::name) + "::default(); " +
                            std::string(assignments) + " value }");
}

// Ignore is not listed, because it is emitted with a count and has a test of its own.
TEST(FormatDescriptionEmission, DefaultForm) {
  default_form(Day{}, "Day::default()");
  default_form(Month{}, "Month::default()");
  default_form(Ordinal{}, "Ordinal::default()");
  default_form(Weekday{}, "Weekday::default()");
  default_form(WeekNumber{}, "WeekNumber::default()");
  default_form(Year{}, "Year::default()");
  default_form(Hour{}, "Hour::default()");
  default_form(Minute{}, "Minute::default()");
  default_form(Period{}, "Period::default()");
  default_form(Second{}, "Second::default()");
  default_form(Subsecond{}, "Subsecond::default()");
  default_form(OffsetHour{}, "OffsetHour::default()");
  default_form(OffsetMinute{}, "OffsetMinute::default()");
  default_form(OffsetSecond{}, "OffsetSecond::default()");
  default_form(UnixTimestamp{}, "UnixTimestamp::default()");
  default_form(End{}, "End::default()");
}

// Only the fields that differ from the default are assigned, in declared order.
TEST(FormatDescriptionEmission, AssignmentForm) {
  // Fields left out of the designated initialiser keep their defaults, so the expected text names
  // just the ones written here.
  assignment_form(Day{.padding = Padding::Space}, "value.padding = Padding::Space;");
  assignment_form(Year{.repr = YearRepr::LastTwo, .sign_is_mandatory = true},
                  "value.repr = YearRepr::LastTwo; value.sign_is_mandatory = true;");
  assignment_form(Year{.padding = Padding::None,
                       .repr = YearRepr::Century,
                       .range = YearRange::Standard,
                       .iso_week_based = true,
                       .sign_is_mandatory = true},
                  "value.padding = Padding::None; value.repr = YearRepr::Century; value.range = "
                  "YearRange::Standard; value.iso_week_based = true; value.sign_is_mandatory = "
                  "true;");
  // Some flags default to true, so it is `false` that has to be written out: a field is emitted
  // because it differs from its default, not because it is set.
  assignment_form(
      Weekday{.repr = WeekdayRepr::Monday, .one_indexed = false, .case_sensitive = false},
      "value.repr = WeekdayRepr::Monday; value.one_indexed = false; value.case_sensitive = "
      "false;");
  // The sign comes before the padding here, while Year has its padding first. The output follows
  // each struct's own declaration order, and so must the designated initialisers in C++.
  assignment_form(OffsetHour{.sign_is_mandatory = true, .padding = Padding::Space},
                  "value.sign_is_mandatory = true; value.padding = Padding::Space;");
  assignment_form(Month{.case_sensitive = false}, "value.case_sensitive = false;");
  assignment_form(Hour{.is_12_hour_clock = true}, "value.is_12_hour_clock = true;");
  assignment_form(Period{.is_uppercase = false}, "value.is_uppercase = false;");
  assignment_form(Subsecond{.digits = SubsecondDigits::One},
                  "value.digits = SubsecondDigits::One;");
  assignment_form(UnixTimestamp{.precision = UnixTimestampPrecision::Nanosecond},
                  "value.precision = UnixTimestampPrecision::Nanosecond;");
  assignment_form(WeekNumber{.repr = WeekNumberRepr::Sunday},
                  "value.repr = WeekNumberRepr::Sunday;");
}

TEST(FormatDescriptionEmission, Ignore) {
  // The smallest and largest counts that a nonzero 16-bit number can hold, and one in between. The
  // emitted Rust calls new_unchecked, whose behaviour is undefined for zero, so a count must be
  // known to be nonzero before it is emitted.
  for (std::uint16_t count : {1, 5, 65535}) {
    const TokenTree tree = into_token_tree(Ignore{.count = {count}});
    ASSERT_NE(tree.group(), nullptr);
    EXPECT_EQ(tree.group()->delimiter(), Delimiter::Brace);
    EXPECT_EQ(text(tree), "{ Ignore::count({ unsafe { ::core::num::NonZero::<u16>::new_unchecked(" +
                              std::to_string(count) + ") } }) }");
  }
}

// Every identifier is mixed-site; `::` is a joint colon and an alone one; every other
// punctuation character stands alone; numbers are unsuffixed.
TEST(FormatDescriptionEmission, TokensOfTheCount) {
  // The outer braces hold `unsafe` at index 0 and its block at index 1. The block is the path,
  // split into single tokens, followed by the parenthesised argument.
  const TokenTree tree = into_token_tree(NonZeroU16{7});
  const TokenTree& unsafe_block = tree.group()->stream().trees()[1];
  const auto trees = unsafe_block.group()->stream().trees();
  // Each `::` counts as two trees. Four path names, `<u16>` and five `::` make 4 + 3 + 10 = 17,
  // and the argument group is the eighteenth.
  ASSERT_EQ(trees.size(), 18u);
  // Joint spacing is what tells Rust that this colon and the next form a single `::`; the second
  // colon is alone because a name follows it.
  EXPECT_EQ(trees[0].punct()->spacing(), proc_macro::Spacing::Joint);
  EXPECT_EQ(trees[1].punct()->spacing(), proc_macro::Spacing::Alone);
  EXPECT_EQ(trees[2].ident()->text(), "core");
  EXPECT_EQ(trees[2].ident()->span(), proc_macro::Span::mixed_site());
  EXPECT_EQ(trees[11].punct()->as_char(), '<');
  EXPECT_EQ(trees[11].punct()->spacing(), proc_macro::Spacing::Alone);
  EXPECT_EQ(trees[13].punct()->as_char(), '>');
  // The `>` is directly followed by a colon, yet it is not joint: joining is kept for the inside
  // of `::`.
  EXPECT_EQ(trees[13].punct()->spacing(), proc_macro::Spacing::Alone);
  const auto& argument = *trees[17].group();
  EXPECT_EQ(argument.delimiter(), Delimiter::Parenthesis);
  EXPECT_EQ(argument.stream().trees()[0].literal()->text(), "7");
  // The number has the call-site span, unlike the identifiers around it, which are mixed-site.
  EXPECT_EQ(argument.stream().trees()[0].span(), proc_macro::Span::call_site());
}

std::string text(Component component) { return print(into_token_stream(std::move(component))); }

TEST(FormatDescriptionEmission, Components) {
  EXPECT_EQ(text(Component{Day{}}), "Component::Day(Day::default())");
  EXPECT_EQ(text(Component{End{}}), "Component::End(End::default())");
  // The count form is already a brace block, and the component's parentheses wrap it as they wrap
  // any other argument.
  EXPECT_EQ(text(Component{Ignore{.count = {5}}}),
            "Component::Ignore({ Ignore::count({ unsafe { "
            "::core::num::NonZero::<u16>::new_unchecked(5) } }) })");
  EXPECT_EQ(text(Component{Day{.padding = Padding::Space}}),
            "Component::Day({ let mut value = Day::default(); value.padding = Padding::Space; "
            "value })");
  // The parentheses hold one group: invisible for the default form.
  const TokenStream stream = into_token_stream(Component{Minute{}});
  // The five trees are `Component`, two colons, `Minute` and the parentheses, which is why the
  // argument is at index 4.
  ASSERT_EQ(stream.size(), 5u);
  const auto& argument = *stream.trees()[4].group();
  ASSERT_EQ(argument.stream().size(), 1u);
  EXPECT_EQ(argument.stream().trees()[0].group()->delimiter(), Delimiter::None);
}

// The length is passed along with the pointer, so a zero byte inside the text does not cut it
// short; LiteralBytes depends on this.
OwnedFormatItem literal(std::string_view bytes) {
  return {OwnedFormatItem::Literal{
      Slice<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())}};
}

OwnedFormatItem::Items items(std::vector<OwnedFormatItem> items) {
  return OwnedFormatItem::Items(std::move(items));
}

// Overload resolution picks this one for items and the earlier ones for trees and components, so
// the tests can call `text` on all three.
std::string text(OwnedFormatItem item) { return print(into_token_stream(std::move(item))); }

TEST(FormatDescriptionEmission, Items) {
  EXPECT_EQ(text(literal("-")), R"(BorrowedFormatItem::Literal(b"-"))");
  EXPECT_EQ(text(literal("")), R"(BorrowedFormatItem::Literal(b""))");
  EXPECT_EQ(text(OwnedFormatItem{Component{Day{}}}),
            "BorrowedFormatItem::Component { 0: Component::Day(Day::default()) }");
  // An empty compound prints as `&[]` whether it is default-made or given an empty list.
  EXPECT_EQ(text({OwnedFormatItem::Compound{}}), "BorrowedFormatItem::Compound { 0: &[] }");
  EXPECT_EQ(text({OwnedFormatItem::Compound{items({})}}), "BorrowedFormatItem::Compound { 0: &[] }");
  // Items are moved in one by one, because the elements of a braced list are const and would have
  // to be copied.
  std::vector<OwnedFormatItem> two;
  two.push_back(literal("a"));
  two.push_back(OwnedFormatItem{Component{End{}}});
  // A comma follows each element, the last one included, so a list that is not empty ends in `,]`.
  EXPECT_EQ(text({OwnedFormatItem::Compound{items(std::move(two))}}),
            R"(BorrowedFormatItem::Compound { 0: &[BorrowedFormatItem::Literal(b"a"), )"
            "BorrowedFormatItem::Component { 0: Component::End(End::default()) },] }");
  EXPECT_EQ(text({OwnedFormatItem::Optional{proc_macro::Boxed<OwnedFormatItem>(literal(":"))}}),
            R"(BorrowedFormatItem::Optional { 0: &BorrowedFormatItem::Literal(b":") })");
  std::vector<OwnedFormatItem> alternatives;
  alternatives.push_back(literal("a"));
  alternatives.push_back(literal("b"));
  EXPECT_EQ(text({OwnedFormatItem::First{items(std::move(alternatives))}}),
            R"(BorrowedFormatItem::First { 0: &[BorrowedFormatItem::Literal(b"a"), )"
            R"(BorrowedFormatItem::Literal(b"b"),] })");
  EXPECT_EQ(text({OwnedFormatItem::First{}}), "BorrowedFormatItem::First { 0: &[] }");
}

// The byte string denotes exactly the literal's bytes, whatever they are.
TEST(FormatDescriptionEmission, LiteralBytes) {
  EXPECT_EQ(text(literal("say \"hi\"")), R"(BorrowedFormatItem::Literal(b"say \"hi\""))");
  EXPECT_EQ(text(literal("a\\b")), R"(BorrowedFormatItem::Literal(b"a\\b"))");
  EXPECT_EQ(text(literal("\n\t\r")), R"(BorrowedFormatItem::Literal(b"\n\t\r"))");
  // Encoding works on bytes rather than characters: the two UTF-8 bytes of one accented letter
  // become two escapes with lower-case hex digits.
  EXPECT_EQ(text(literal("\xC3\xA9")), R"(BorrowedFormatItem::Literal(b"\xc3\xa9"))");
  EXPECT_EQ(text(literal("\xFF\x80")), R"(BorrowedFormatItem::Literal(b"\xff\x80"))");
  // The explicit length of 2 is needed, since a string_view made from the bare literal would stop
  // at the leading zero byte and be empty.
  EXPECT_EQ(text(literal(std::string_view("\0\x7F", 2))),
            R"(BorrowedFormatItem::Literal(b"\0\x7f"))");
}

// Seven bytes fit in place, more go to the heap: every length across the boundary keeps its
// bytes through a copy, a move and both assignments.
TEST(FormatDescriptionEmission, LiteralBytesKeepTheirBytes) {
  // Seventeen bytes give lengths 0 to 17, well past the boundary at seven. They differ from one
  // another, so a shifted or truncated copy is noticed.
  const std::string source = "0123456789abcdef\xFF";
  for (std::size_t n = 0; n <= source.size(); ++n) {
    SCOPED_TRACE(n);
    const Slice<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(source.data()), n);
    // The size is compared as well as the contents, and `bytes` still points into `source`, which
    // none of the operations below change.
    const auto same = [&](const LiteralBytes& held) {
      return held.size() == n && std::ranges::equal(held, bytes);
    };
    LiteralBytes original(bytes);
    EXPECT_TRUE(same(original));
    LiteralBytes copy(original);
    EXPECT_TRUE(same(copy));
    LiteralBytes moved(std::move(copy));
    EXPECT_TRUE(same(moved));
    // Starting at half the length varies what the assignment replaces. For n from 8 to 15 the
    // target is held in place and takes heap bytes, as with 4 replaced by 8; from 16 on, both
    // sides are on the heap.
    LiteralBytes assigned(Slice<std::uint8_t>(bytes.data(), n / 2));
    assigned = original;
    EXPECT_TRUE(same(assigned));
    // Assigning through a reference keeps compilers from warning about a plain self-assignment. An
    // operator that freed its own buffer before copying would lose the bytes here.
    LiteralBytes& self = assigned;
    assigned = self;
    EXPECT_TRUE(same(assigned));
    LiteralBytes taken;
    taken = std::move(moved);
    EXPECT_TRUE(same(taken));
    // The copy has been moved twice by now and other values have been assigned, so this shows that
    // the original does not share its storage with them.
    EXPECT_TRUE(same(original));
  }
}

// The description's top-level items, each emitted on its own.
std::vector<std::string> compiled(Optional<std::uint8_t> version,
                                  std::string_view description) {
  // Follows the real path of a description: parse it in the given version, convert it to owned
  // items, then print each one. It is meant for descriptions that parse.
  const Slice<std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(description.data()), description.size());
  Result<std::vector<OwnedFormatItem>> items =
      parse_with_version(version, bytes, proc_macro::Span::from_host(4));
  // The streamed message is evaluated only when the check fails, so error() is not called on a
  // result that holds a value.
  EXPECT_TRUE(items) << description << ": " << items.error().to_string();
  std::vector<std::string> out;
  // Each item is moved out of the result, since emitting takes it by value.
  for (OwnedFormatItem& item : items.value()) out.push_back(text(std::move(item)));
  return out;
}

using Texts = std::vector<std::string>;

constexpr std::string_view kMinute =
    "BorrowedFormatItem::Component { 0: Component::Minute(Minute::default()) }";

// A nested description of one item is that item; any other number of items is a compound.
TEST(FormatDescriptionEmission, SequenceConversion) {
  const std::string minute(kMinute);
  EXPECT_EQ(compiled(2, ""), Texts{});
  EXPECT_EQ(compiled(2, "[minute]"), Texts{minute});
  EXPECT_EQ(compiled(2, "-[minute]"), (Texts{R"(BorrowedFormatItem::Literal(b"-"))", minute}));
  // The nested description holds one component, so the optional refers to it directly, without a
  // compound in between.
  EXPECT_EQ(compiled(2, "[optional [[minute]]]"),
            Texts{"BorrowedFormatItem::Optional { 0: &" + minute + " }"});
  EXPECT_EQ(compiled(2, "[optional [:[minute]]]"),
            Texts{"BorrowedFormatItem::Optional { 0: &BorrowedFormatItem::Compound { 0: "
                  R"(&[BorrowedFormatItem::Literal(b":"), )" +
                  minute + ",] } }"});
  // Zero items also count as "not one", so an empty nested description becomes an empty compound
  // instead of vanishing.
  EXPECT_EQ(compiled(2, "[optional []]"),
            Texts{"BorrowedFormatItem::Optional { 0: &BorrowedFormatItem::Compound { 0: &[] } }"});
  // The three alternatives hold one, two and no items, so they become a bare item, a compound and
  // an empty compound in the same list.
  EXPECT_EQ(compiled(2, "[first [[minute]] [a[minute]] []]"),
            Texts{"BorrowedFormatItem::First { 0: &[" + minute +
                  R"(, BorrowedFormatItem::Compound { 0: &[BorrowedFormatItem::Literal(b"a"), )" +
                  minute + ",] }, BorrowedFormatItem::Compound { 0: &[] },] }"});
  EXPECT_EQ(compiled(2, "[first ]"), Texts{"BorrowedFormatItem::First { 0: &[] }"});
  // Version 1 `[[` is the literal `[`; version 2 escapes are single-byte literals.
  EXPECT_EQ(compiled(kNone, "[[x"), (Texts{R"(BorrowedFormatItem::Literal(b"["))",
                                                  R"(BorrowedFormatItem::Literal(b"x"))"}));
  // Literals next to each other are not merged: each escape and the text between them stays a
  // separate item.
  EXPECT_EQ(compiled(2, "\\[x\\]"),
            (Texts{R"(BorrowedFormatItem::Literal(b"["))", R"(BorrowedFormatItem::Literal(b"x"))",
                   R"(BorrowedFormatItem::Literal(b"]"))"}));
}

// Validation never lets an ignore component without a count through.
TEST(FormatDescriptionEmission, IgnoreWithoutCountIsUnreachable) {
  // The value is built by hand because parsing would refuse it. ADD_FAILURE is reached only when
  // the conversion returns instead of throwing.
  try {
    format_item::to_public(format_item::Component{format_item::Ignore{}});
    ADD_FAILURE() << "converted";
  } catch (const InternalError& error) {
    EXPECT_EQ(error.text(),
              "internal error: entered unreachable code: internal error: required modifier was not "
              "set");
  }
}

TEST(FormatDescriptionEmission, ErrorsAreReportedAtTheLiteral) {
  // The first component is valid and the second is not. The call still returns just an error, with
  // no partial list of items.
  const std::string_view description = "[year][foo]";
  const Slice<std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(description.data()), description.size());
  const Result<std::vector<OwnedFormatItem>> items =
      parse_with_version(1, bytes, proc_macro::Span::from_host(4));
  ASSERT_FALSE(items);
  EXPECT_EQ(items.error().to_string(), "invalid component");
  EXPECT_NE(items.error().get_if<Message>(), nullptr);
  // The failing name has its own byte range inside the text, but both ends of the reported span
  // are the span given for the whole literal.
  EXPECT_EQ(items.error().span_start(), proc_macro::Span::from_host(4));
  EXPECT_EQ(items.error().span_end(), proc_macro::Span::from_host(4));
}

}  // namespace
}  // namespace morvel_macros::format_description::public_
