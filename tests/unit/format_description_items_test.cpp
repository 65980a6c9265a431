/*
 * Checks how format descriptions become items, by running text through the lexer, the AST parser
 * and the item parser in turn. Accepted descriptions are rendered back to a compact notation and
 * compared as strings; rejected ones are compared by message, literal span and the bytes the error
 * covers. Helpers without a version argument repeat a check under versions 1 and 2, while rows
 * that depend on how `[[` is read name one version. Modifier values do not show in the rendering,
 * so separate tests read them from the typed component.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "src/format_description/ast.hpp"
#include "src/format_description/format_item/item.hpp"
#include "src/format_description/lexer.hpp"

namespace morvel_macros::format_description::format_item {
namespace {

// Handed to the lexer with the description; `fail` expects it back in the error, which shows the
// span survives all the stages.
constexpr proc_macro::Span kLiteral = proc_macro::Span::from_host(3);

// The components in variant order.
constexpr std::array<std::string_view, 17> kComponents = {
    "day",           "end",           "hour",    "ignore", "minute", "month",     "offset_hour",
    "offset_minute", "offset_second", "ordinal", "period", "second", "subsecond", "unix_timestamp",
    "weekday",       "week_number",   "year"};

// Declared ahead because the two overloads call each other: an item renders its nested lists, and
// a list renders its items.
std::string render(const std::vector<Item>& items);

// `lit(x)`, `{component}`, `optional(items)`, `first(items | items)`.
std::string render(const Item& item) {
  switch (item.kind) {
    case Item::Kind::Literal:
      return "lit(" + std::string(item.literal.begin(), item.literal.end()) + ")";
    case Item::Kind::Component:
      // The name is found by variant index, so `kComponents` must keep the order of the variant's
      // alternatives; a swapped pair would render under each other's names.
      return "{" + std::string(kComponents[item.component.index()]) + "}";
    case Item::Kind::Optional:
      return "optional(" + render(item.nested.at(0)) + ")";
    case Item::Kind::First:
      break;
  }
  // `First` leaves the switch to get here. With no nested lists the loop adds nothing and the
  // result is `first()`.
  std::string out = "first(";
  for (std::size_t i = 0; i < item.nested.size(); ++i) {
    out += (i == 0 ? "" : " | ") + render(item.nested[i]);
  }
  return out + ")";
}

// Joins the items with single spaces; an empty list gives an empty string, which is what the row
// for an empty description expects.
std::string render(const std::vector<Item>& items) {
  std::string out;
  for (const Item& item : items) out += (out.empty() ? "" : " ") + render(item);
  return out;
}

template <int Version>
Expected<std::vector<Item>, Error> items_of(std::string_view description) {
  const Bytes bytes(reinterpret_cast<const std::uint8_t*>(description.data()), description.size());
  // Items are pulled one at a time by `next()`, which is what lets an early item's error win over
  // a later syntax error.
  auto items = parse(ast::parse(lexer::lex<Version>(bytes, kLiteral)));
  std::vector<Item> out;
  while (Optional<Expected<Item, Error>> item = items.next()) {
    // Two layers are tested here: the loop ends when the outer `Optional` is empty, while a
    // present `Expected` without a value is a failure. Items collected before the failure are
    // dropped.
    if (!*item) return Unexpected(item->error());
    out.push_back(std::move(**item));
  }
  return out;
}

// Turns the runtime version into the template argument; any number other than 1 runs as version 2.
Expected<std::vector<Item>, Error> items_of(int version, std::string_view description) {
  return version == 1 ? items_of<1>(description) : items_of<2>(description);
}

void ok(int version, std::string_view description, std::string_view items) {
  SCOPED_TRACE("version " + std::to_string(version) + ": " + std::string(description));
  const Expected<std::vector<Item>, Error> result = items_of(version, description);
  // A failed ASSERT returns from this helper alone, so the result is not dereferenced on error and
  // the calling test goes on to its next row.
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(render(*result), items);
}

void ok(std::string_view description, std::string_view items) {
  ok(1, description, items);
  ok(2, description, items);
}

// Fails with `message` about the bytes `covered` of the description.
void fail(int version, std::string_view description, std::string_view message,
          std::string_view covered) {
  SCOPED_TRACE("version " + std::to_string(version) + ": " + std::string(description));
  const Expected<std::vector<Item>, Error> result = items_of(version, description);
  ASSERT_FALSE(result) << render(*result);
  EXPECT_EQ(result.error().message, message);
  EXPECT_EQ(result.error().proc_span, kLiteral);
  const Span span = result.error().span;
  // The end of a span is inclusive, hence the `+ 1`: in `[years]` the name spans bytes 1 to 5, and
  // `substr(1, 5)` gives `years`.
  EXPECT_EQ(description.substr(span.start.byte, span.end.byte - span.start.byte + 1), covered);
}

void fail(std::string_view description, std::string_view message, std::string_view covered) {
  fail(1, description, message, covered);
  fail(2, description, message, covered);
}

// The modifiers of the description's first item, a `T` component.
template <typename T>
T component_of(std::string_view description) {
  Expected<std::vector<Item>, Error> items = items_of<2>(description);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a `T`.
  EXPECT_TRUE(items) << description << ": " << items.error().message;
  EXPECT_EQ(items.value().at(0).kind, Item::Kind::Component);
  const T* modifiers = items.value().at(0).component.get_if<T>();
  EXPECT_NE(modifiers, nullptr) << description;
  // For a component of another type a default `T` is returned, so the test reports the mismatch
  // without dereferencing null.
  return modifiers != nullptr ? *modifiers : T{};
}

TEST(FormatDescriptionItems, ComponentNamesIgnoreAsciiCase) {
  for (std::string_view name : kComponents) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // `ignore` is rejected without a count, so its row has to carry one.
    const std::string count = name == "ignore" ? " count:1" : "";
    ok("[" + std::string(name) + count + "]", "{" + std::string(name) + "}");
    ok("[" + upper + count + "]", "{" + std::string(name) + "}");
  }
  ok("[Year REPR:Full]", "{year}");
}

TEST(FormatDescriptionItems, Items) {
  ok("", "");
  ok("[year]-[month]", "{year} lit(-) {month}");
  ok("[optional [:[minute]]]", "optional(lit(:) {minute})");
  ok("[first [a][b]]", "first(lit(a) | lit(b))");
  ok("[first ]", "first()");
  // In version 1 `[[` is one literal bracket and opens nothing, which is why the `]` in the next
  // row stays text.
  ok(1, "[[", "lit([)");
  ok(1, "a[[b]", "lit(a) lit([) lit(b])");
  // In version 2 the same two brackets open a nested description and then a component inside it.
  ok(2, "[first [[day]] [x]]", "first({day} | lit(x))");
  ok(2, "[optional [[first [[hour]]]]]", "optional(first({hour}))");
}

// Every key each component accepts, with a value of the key's type.
TEST(FormatDescriptionItems, Keys) {
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> keys = {
      {"day", {"padding:space"}},
      {"end", {}},
      {"hour", {"padding:none", "repr:12"}},
      {"ignore", {"count:2"}},
      {"minute", {"padding:space"}},
      {"month", {"padding:space", "repr:long", "case_sensitive:false"}},
      {"offset_hour", {"sign:mandatory", "padding:space"}},
      {"offset_minute", {"padding:space"}},
      {"offset_second", {"padding:space"}},
      {"ordinal", {"padding:space"}},
      {"period", {"case:lower", "case_sensitive:false"}},
      {"second", {"padding:space"}},
      {"subsecond", {"digits:3"}},
      {"unix_timestamp", {"precision:nanosecond", "sign:mandatory"}},
      {"weekday", {"repr:monday", "one_indexed:false", "case_sensitive:false"}},
      {"week_number", {"padding:space", "repr:sunday"}},
      {"year",
       {"padding:space", "repr:last_two", "range:standard", "base:iso_week", "sign:mandatory"}},
  };
  for (const auto& [name, modifiers] : keys) {
    std::string all;
    for (std::string_view modifier : modifiers) {
      all += " " + std::string(modifier);
      if (name != "ignore")
        ok("[" + std::string(name) + " " + std::string(modifier) + "]",
           "{" + std::string(name) + "}");
    }
    // For `end`, whose list is empty, this is the plain `[end]`.
    ok("[" + std::string(name) + all + "]", "{" + std::string(name) + "}");
    // A key of another component is not one of this one's.
    const std::string other = name == "weekday" ? "digits:1" : "one_indexed:true";
    // The foreign key comes last, after modifiers that have just been accepted, so it is the one
    // thing left to fail. `weekday` owns `one_indexed` and gets `digits` instead.
    fail("[" + std::string(name) + all + " " + other + "]", "invalid modifier key",
         other.substr(0, other.find(':')));
  }
}

TEST(FormatDescriptionItems, Rejected) {
  fail("[years]", "invalid component", "years");
  fail("[date]", "invalid component", "date");
  fail("[year_]", "invalid component", "year_");
  // Names that differ from a component's in one byte only: the middle of three, the last of
  // more than eight, and `_` against the byte that differs from it in the case bit alone.
  fail("[dby]", "invalid component", "dby");
  fail("[offset_minutf]", "invalid component", "offset_minutf");
  // `_` is 0x5F and 0x7F is the same byte with the 0x20 bit set, so case folding that merely sets
  // that bit would confuse them. The hex escape ends at `h`, which is no hex digit.
  fail("[offset\x7Fhour]", "invalid component", "offset\x7Fhour");
  // The name is looked up before any modifier.
  fail("[foo repr:bad]", "invalid component", "foo");
  fail("[end padding:zero]", "invalid modifier key", "padding");
  fail("[day repr:full]", "invalid modifier key", "repr");
  fail("[hour repr:long]", "invalid modifier value", "long");
  // The first part is taken as the name even when it looks like a modifier.
  fail("[padding:zero]", "invalid component", "padding:zero");
  fail("[year padding:full]", "invalid modifier value", "full");
  fail("[subsecond digits:0]", "invalid modifier value", "0");
  // Modifiers are handled in written order.
  fail("[year foo:bar repr:bad]", "invalid modifier key", "foo");
  fail("[year repr:bad foo:bar]", "invalid modifier value", "bad");
  // No modifier exists to point at, so the error covers the component's name.
  fail("[ignore]", "missing required modifier", "ignore");
  fail("[ignore foo:1]", "invalid modifier key", "foo");
  fail("[ignore count:0]", "invalid modifier value", "0");
  fail("[ignore count:65536]", "invalid modifier value", "65536");
  // The key ends at the first colon; the rest, second colon included, is the value.
  fail("[year padding:zero:x]", "invalid modifier value", "zero:x");
  // Validation reaches into nested descriptions, and the first failure in order decides.
  fail(2, "[optional [[bogus]]]", "invalid component", "bogus");
  fail(2, "[first [x] [[day] [bad]]]", "invalid component", "bad");
  fail(2, "[first [[hour repr:1]] [[bad]]]", "invalid modifier value", "1");
  // The space between the brackets keeps version 1 from reading them as an escaped `[[`.
  fail(1, "[optional [ [ignore]]]", "missing required modifier", "ignore");
}

// The first item that fails decides; later items are not looked at.
TEST(FormatDescriptionItems, ErrorPrecedence) {
  fail("[foo][year", "invalid component", "foo");
  fail("[year][foo][", "invalid component", "foo");
  // The malformed `foo` wins although `repr:bad` stands before it: a component's syntax is checked
  // as a whole before its modifier values. In the next row the syntax error lies in a later item,
  // so the bad value wins.
  fail("[year repr:bad foo]", "modifier must be of the form `key:value`", "foo");
  fail("[year repr:bad][", "invalid modifier value", "bad");
}

TEST(FormatDescriptionItems, WrittenModifiersOnly) {
  const Year plain = component_of<Year>("[year]");
  // Modifiers that were not written stay empty and are not filled with defaults.
  EXPECT_FALSE(plain.padding || plain.repr || plain.range || plain.base || plain.sign);
  const Year all = component_of<Year>(
      "[year sign:mandatory base:iso_week range:standard repr:century padding:none]");
  EXPECT_EQ(all.padding, Padding::None);
  EXPECT_EQ(all.repr, YearRepr::Century);
  EXPECT_EQ(all.range, YearRange::Standard);
  EXPECT_EQ(all.base, YearBase::IsoWeek);
  EXPECT_EQ(all.sign, SignBehavior::Mandatory);
  // A modifier written with its default value is still written.
  EXPECT_EQ(component_of<Day>("[day padding:zero]").padding, Padding::Zero);
  const Period period = component_of<Period>("[period case:lower]");
  EXPECT_EQ(period.case_, PeriodCase::Lower);
  EXPECT_FALSE(period.case_sensitive);
}

// A key written again replaces the earlier value.
TEST(FormatDescriptionItems, LastModifierWins) {
  EXPECT_EQ(component_of<Ignore>("[ignore count:2 count:3]").count, 3);
  // Keys match without regard to case, so `PADDING` replaces `padding`.
  EXPECT_EQ(component_of<Year>("[year padding:zero PADDING:space]").padding, Padding::Space);
}

}  // namespace
}  // namespace morvel_macros::format_description::format_item
