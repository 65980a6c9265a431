/*
 * Checks what `format_description!` expands to and which error it reports, by comparing the
 * outcome of an invocation with expected tokens, or with a message and the source text it covers.
 * The helpers build on one another: `ok` and `fail` hand over to the shared expectation functions,
 * `compiles_to` quotes one component and goes through `ok`, and `same` sets the outcomes of two
 * inputs side by side. Expected text is mostly put together with `component` and `assigned`. The
 * tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/unit/support/cases.hpp"

namespace morvel_macros::testing {
namespace {

// `format_description!(input)` yields the block whose slice holds `items` (each followed by
// its comma).
void ok(std::string_view input, std::string_view items) {
  // The text around the items is fixed and nothing is put between them, so each item must bring
  // its own comma. Empty `items` stand for an empty slice, `&[]`.
  expect_expansion("format_description", input,
                   "const { use ::morvel::format_description::{*, modifier::*}; &[" +
                       std::string(items) + "] as &[BorrowedFormatItem] }");
}

// `covered` is the source text the error must point at. Where the input ran out and there is no
// token to point at, it is `<invocation>`.
void fail(std::string_view input, std::string_view message, std::string_view covered) {
  expect_error("format_description", input, message, covered);
}

// A description error: reported at the whole string literal.
void fail_description(std::string_view literal, std::string_view message) {
  // The literal is both the input and the covered text, so its prefix and quotes belong to the
  // expected place.
  fail(literal, message, literal);
}

// The version argument goes in front of the input but stays out of the covered text: the error
// must not spread over it.
void fail_description(int version, std::string_view literal, std::string_view message) {
  fail("version = " + std::to_string(version) + ", " + std::string(literal), message, literal);
}

// The trailing comma is part of the result, so results can be strung together inside a slice. An
// optional holding a single component has no comma there, so such an expectation is written out by
// hand.
std::string component(std::string_view expression) {
  return "BorrowedFormatItem::Component { 0: Component::" + std::string(expression) + " },";
}

// `[description]` alone yields the component `name` holding `modifiers` (the struct's text).
void compiles_to(std::string_view description, std::string_view name, std::string_view modifiers) {
  // The description is pasted between plain quotes without escaping, so it must hold no quote or
  // backslash. No version is given, so the default rules, those of version 1, apply.
  ok("\"" + std::string(description) + "\"",
     component(std::string(name) + "(" + std::string(modifiers) + ")"));
}

// The assignment form of struct `name`.
std::string assigned(std::string_view name, std::string_view assignments) {
  // Each assignment ends in its own semicolon, and their order counts because tokens are compared
  // in sequence. For `Day` and `value.padding = Padding::Space;` the result is `{ let mut value =
  // Day::default(); value.padding = Padding::Space; value }`.
  return "{ let mut value = " + std::string(name) + "::default(); " + std::string(assignments) +
         " value }";
}

// Two inputs give the same outcome: the same tokens, or the same error at the same place.
void same(std::string_view a, std::string_view b) {
  // The checks below name neither input, so the trace tells which pair differed.
  SCOPED_TRACE(std::string(a) + " / " + std::string(b));
  const Outcome first = expand("format_description", a);
  const Outcome second = expand("format_description", b);
  // Two failures also count as equal if message and covered text agree. Callers that need a
  // successful expansion use `same_expansion`.
  EXPECT_EQ(first.ok, second.ok);
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(first.covered, second.covered);
}

// Two inputs expand to the same tokens.
void same_expansion(std::string_view a, std::string_view b) {
  // Checking the first input is enough, since `same` then requires the second to have the same
  // `ok`. Without this check, two inputs failing alike would pass.
  EXPECT_TRUE(expand("format_description", a).ok) << a;
  same(a, b);
}

TEST(FormatDescriptionMacro, Block) {
  // An empty description is valid and gives no items, not even an empty literal.
  ok(R"("")", "");
  ok(R"("[year]-[month repr:short]")",
     component("Year(Year::default())") + R"( BorrowedFormatItem::Literal(b"-"), )" +
         component("Month(" + assigned("Month", "value.repr = MonthRepr::Short;") + ")"));
  // Version 2 does not merge an escaped bracket with the text around it: ` \[x\]` becomes four
  // literals, the space, `[`, `x` and `]`.
  ok(R"(version = 2, r"[year]-[month repr:short] \[x\]")",
     component("Year(Year::default())") + R"( BorrowedFormatItem::Literal(b"-"), )" +
         component("Month(" + assigned("Month", "value.repr = MonthRepr::Short;") + ")") +
         R"( BorrowedFormatItem::Literal(b" "), BorrowedFormatItem::Literal(b"["),)"
         R"( BorrowedFormatItem::Literal(b"x"), BorrowedFormatItem::Literal(b"]"),)");
  // The optional part has two items, `:` and the minute, so they are wrapped in a `Compound`. A
  // single item is stored without that wrapper, as the version 2 case in `DescriptionErrors`
  // shows.
  ok(R"("[hour]:[optional [:[minute]]]")",
     component("Hour(Hour::default())") + R"( BorrowedFormatItem::Literal(b":"), )" +
         "BorrowedFormatItem::Optional { 0: &BorrowedFormatItem::Compound { 0: "
         R"(&[BorrowedFormatItem::Literal(b":"), )" +
         component("Minute(Minute::default())") + "] } },");
}

// Each spelling has the value `[year]`, so the expansion must not depend on prefix, raw form,
// suffix or escapes.
TEST(FormatDescriptionMacro, StringLiteralForms) {
  const std::string year = component("Year(Year::default())");
  ok(R"(b"[year]")", year);
  ok(R"(r"[year]")", year);
  ok(R"(br"[year]")", year);
  ok(R"-(r#"[year]"#)-", year);
  ok(R"("[year]"suffix)", year);
  ok(R"("\x5byear]")", year);
  ok(R"("[\u{79}ear]")", year);
  // The literal holds a backslash, a line break and six spaces. Rust's line continuation drops all
  // of them, which leaves `[year]`.
  ok("\"[year\\\n      ]\"", year);
}

TEST(FormatDescriptionMacro, VersionArgument) {
  // The last description is an error in version 1, so the loop uses `same`, which accepts equal
  // errors, and not `same_expansion`.
  for (std::string_view description :
       {R"("")", R"("x")", R"("[[")", R"("[year]\\")", R"("[optional [[year]]]")"}) {
    same("version = 1, " + std::string(description), description);
  }
  // Plain text without brackets or backslashes reads alike in both versions.
  same_expansion("version = 1, \"x\"", "version = 2, \"x\"");
  // Version 1 reads `[[` as a bracket and a backslash as text; version 2 the other way round.
  ok(R"("[[x")", R"(BorrowedFormatItem::Literal(b"["), BorrowedFormatItem::Literal(b"x"),)");
  // The literal's value is `a\[`, because the string escape is decoded first. Version 2 then reads
  // `\[` as an escaped bracket, a literal of its own.
  ok(R"(version = 2, "a\\[")",
     R"(BorrowedFormatItem::Literal(b"a"), BorrowedFormatItem::Literal(b"["),)");
  // The value is `a\[end]`. In version 1 the backslash stays in the text and does not shield the
  // bracket, so `[end]` is still a component.
  ok(R"("a\\[end]")", R"(BorrowedFormatItem::Literal(b"a\\"), )" +
                          std::string("BorrowedFormatItem::Component { 0: Component::") +
                          "End(End::default()) },");
}

// Errors in the argument list, found before the description is compiled. They cover the offending
// token, or the whole invocation where the tokens ran out.
TEST(FormatDescriptionMacro, FrontEndErrors) {
  fail("", "expected string literal", "<invocation>");
  fail("version", "expected `=`", "<invocation>");
  fail("version 2, \"x\"", "expected `=`", "2");
  fail("version: 2, \"x\"", "expected `=`", ":");
  fail("version =", "expected 1 or 2", "<invocation>");
  fail("version = x, \"x\"", "expected 1 or 2", "x");
  // A parenthesised number is one token group, so the error covers the parentheses too.
  fail("version = (2), \"x\"", "expected 1 or 2", "(2)");
  // The first `=` is taken as the separator, so the error falls on the second.
  fail("version == 2, \"x\"", "expected 1 or 2", "=");
  // From here the token after `=` is a literal, which changes the message. The spelling counts and
  // not the value: `01` and `2u8` are refused just as 3 is.
  fail("version = 3, \"x\"", "invalid format description version", "3");
  fail("version = 01, \"x\"", "invalid format description version", "01");
  fail("version = 2u8, \"x\"", "invalid format description version", "2u8");
  fail("version = \"2\", \"x\"", "invalid format description version", "\"2\"");
  // Running out before the comma and running out after it give different messages: after the comma
  // the string literal is what is missing.
  fail("version = 2", "unexpected end of input", "<invocation>");
  fail("version = 2 \"x\"", "unexpected token: \"x\"", "\"x\"");
  fail("version = 2;", "unexpected token: ;", ";");
  fail("version = 2,", "expected string literal", "<invocation>");
  fail("version = 2, x", "expected string literal", "x");
  fail("version = 2, 'a'", "expected string literal", "'a'");
  // A name other than `version` starts no version argument. The token left over after it, `=`, is
  // reported before the name is refused as a non-string, whereas the lone `x` below is reported
  // itself.
  fail("versions = 1, \"x\"", "unexpected token: =", "=");
  fail("\"x\",", "unexpected token: ,", ",");
  fail("\"a\" \"b\"", "unexpected token: \"b\"", "\"b\"");
  // Just the first surplus token is reported.
  fail("\"a\" \"b\" \"c\"", "unexpected token: \"b\"", "\"b\"");
  fail("x", "expected string literal", "x");
  fail("[year]", "expected string literal", "[year]");
  fail("1", "expected string literal", "1");
  // Characters, byte characters and C strings are literals too, but none of them is accepted as a
  // description.
  fail("'a'", "expected string literal", "'a'");
  fail("b'a'", "expected string literal", "b'a'");
  fail("c\"a\"", "expected string literal", "c\"a\"");
  // A bad version is reported before a bad description.
  fail("version = 3, \"[foo]\"", "invalid format description version", "3");
}

// Every message of the description compiler, at the whole string literal.
TEST(FormatDescriptionMacro, DescriptionErrors) {
  // The decoded value ends in a lone backslash, which has nothing left to escape.
  fail_description(2, R"("ab\\")", "unexpected end of input");
  fail_description(2, R"("\\a")", "invalid escape sequence");
  // Inside a component a backslash starts no escape: the error is the missing bracket and not an
  // invalid escape sequence.
  fail_description(2, R"("[year \\x]")", "unclosed bracket");
  fail_description(R"("[]")", "expected component name");
  fail_description(R"("[ ]")", "expected component name");
  // Version 2 has no `[[` escape, so the second bracket stands where a component name belongs.
  fail_description(2, R"("[[year]")", "expected component name");
  // `optional` and `first` are checked in steps: whitespace must follow the word, and then an
  // opening bracket, as the case `[optional ]` shows.
  fail_description(R"("[optional]")", "expected whitespace after `optional`");
  fail_description(R"("[first]")", "expected whitespace after `first`");
  fail_description(R"("[optional ]")", "expected opening bracket");
  fail_description(R"("[year")", "unclosed bracket");
  // After the nested description the outer bracket has to close at once, so the `y` counts as an
  // unclosed bracket.
  fail_description(R"("[optional [x] y]")", "unclosed bracket");
  fail_description(R"("[year padding]")", "modifier must be of the form `key:value`");
  fail_description(R"("[year [x]]")", "modifier must be of the form `key:value`");
  // The space splits name and modifier, so `:zero` is a modifier with nothing before its colon.
  fail_description(R"("[year :zero]")", "expected modifier key");
  fail_description(R"("[year padding:]")", "expected modifier value");
  fail_description(R"("[foo]")", "invalid component");
  fail_description(R"("[day foo:bar]")", "invalid modifier key");
  // `count` has no default, unlike the padding of `[day]`, so leaving it out is an error.
  fail_description(R"("[ignore]")", "missing required modifier");
  fail_description(R"("[day padding:bad]")", "invalid modifier value");
  // The count ends up in a `NonZero`, so zero must be refused here and must not reach the
  // expansion.
  fail_description(R"("[ignore count:0]")", "invalid modifier value");
  // A byte string can hold bytes that are not UTF-8. They must end in an ordinary error at the
  // literal.
  fail_description(R"(b"[ignore count:\xff]")", "invalid modifier value");
  fail_description(R"(r"[optional [x]")", "unclosed bracket");
  fail_description(2, R"("[optional [[bogus]]]")", "invalid component");
  // Version 1: a `[[` that opens a nested description and a component in one leaves the
  // nested description unclosed.
  fail_description(R"("[optional [[year]]]")", "unclosed bracket");
  // Version 2 reads each bracket on its own, so the same text is valid. The one nested item is
  // stored directly, without a `Compound` and without a comma.
  ok(R"(version = 2, "[optional [[year]]]")",
     "BorrowedFormatItem::Optional { 0: &BorrowedFormatItem::Component { 0: "
     "Component::Year(Year::default()) } },");
}

// Each input holds two faults, and the expected message tells which of them is found first.
TEST(FormatDescriptionMacro, ErrorPrecedence) {
  // The unknown name comes first in the text and wins over the bracket left open later, so a fault
  // in one component does not wait for the rest to be parsed.
  fail_description(R"("[foo][year")", "invalid component");
  // Within one component the form of all modifiers is checked before any value: the malformed
  // `foo` wins although `repr:bad` stands before it.
  fail_description(R"("[year repr:bad foo]")", "modifier must be of the form `key:value`");
  // Well-formed modifiers are judged from left to right, key and value together, so swapping the
  // two swaps the message.
  fail_description(R"("[year foo:bar repr:bad]")", "invalid modifier key");
  fail_description(R"("[year repr:bad foo:bar]")", "invalid modifier value");
  fail_description(R"("[foo repr:bad]")", "invalid component");
  fail_description(2, R"("[year]\\q[foo]")", "invalid escape sequence");
}

TEST(FormatDescriptionMacro, NestingDepth) {
  std::string description;
  // Each round opens an optional and its nested description. 127 rounds are the deepest that still
  // compile, and the wrapped copy at the end makes 128.
  for (int i = 0; i < 127; ++i) description += "[optional [";
  // The innermost component directly follows an opening bracket, which makes `[[`. That is why
  // this test needs version 2, as version 1 would read an escaped bracket.
  description += "[end]";
  for (int i = 0; i < 127; ++i) description += "]]";
  EXPECT_TRUE(expand("format_description", "version = 2, \"" + description + "\"").ok);
  fail_description(2, "\"[optional [" + description + "]]\"", "description is nested too deeply");
}

// Literal text is carried as bytes and written back as a byte string, so the escapes in the output
// can differ from those in the input.
TEST(FormatDescriptionMacro, LiteralBytes) {
  ok(R"("say \"hi\"")", R"(BorrowedFormatItem::Literal(b"say \"hi\""),)");
  ok(R"("a\\b")", R"(BorrowedFormatItem::Literal(b"a\\b"),)");
  ok(R"("a\nb\t")", R"(BorrowedFormatItem::Literal(b"a\nb\t"),)");
  // Rust reads a carriage return and line feed in source text as a single line feed, so one `\n`
  // is left.
  ok("\"line\r\nbreak\"", R"(BorrowedFormatItem::Literal(b"line\nbreak"),)");
  // A byte string cannot hold characters outside ASCII, so their UTF-8 bytes are written as hex
  // escapes: two for `é` and three for `€`.
  ok(R"("é€")", R"(BorrowedFormatItem::Literal(b"\xc3\xa9\xe2\x82\xac"),)");
  // A zero byte comes back in its short form, `\0`, and a byte that is not UTF-8 passes through
  // unchanged.
  ok(R"(b"\xff\x00[end]")",
     R"(BorrowedFormatItem::Literal(b"\xff\0"), )" + component("End(End::default())"));
  ok(R"(version = 2, b"\xff\\]")",
     R"(BorrowedFormatItem::Literal(b"\xff"), BorrowedFormatItem::Literal(b"]"),)");
}

// A component without modifiers is its plain default. With modifiers, the assignments follow an
// order fixed for each component, not the order in which they were written.
TEST(FormatDescriptionMacro, Components) {
  compiles_to("[day]", "Day", "Day::default()");
  compiles_to("[day padding:space]", "Day", assigned("Day", "value.padding = Padding::Space;"));
  compiles_to("[day padding:none]", "Day", assigned("Day", "value.padding = Padding::None;"));
  compiles_to("[end]", "End", "End::default()");
  compiles_to("[hour]", "Hour", "Hour::default()");
  // `repr:12` is emitted as a boolean, and padding comes first although it was written second.
  compiles_to("[hour repr:12 padding:space]", "Hour",
              assigned("Hour", "value.padding = Padding::Space; value.is_12_hour_clock = true;"));
  // `new_unchecked` requires a value other than zero, which holds because a count of 0 is refused
  // as an invalid modifier value.
  compiles_to("[ignore count:1]", "Ignore",
              "{ Ignore::count({ unsafe { ::core::num::NonZero::<u16>::new_unchecked(1) } }) }");
  // The number is parsed and written anew, so the sign and the leading zeros vanish. 65535 is the
  // largest value a `u16` holds.
  compiles_to(
      "[ignore count:+0065535]", "Ignore",
      "{ Ignore::count({ unsafe { ::core::num::NonZero::<u16>::new_unchecked(65535) } }) }");
  compiles_to("[minute padding:space]", "Minute",
              assigned("Minute", "value.padding = Padding::Space;"));
  compiles_to("[month]", "Month", "Month::default()");
  compiles_to("[month repr:long]", "Month", assigned("Month", "value.repr = MonthRepr::Long;"));
  // Written as case, repr, padding and emitted in the reverse order, which shows that the input
  // order has no effect.
  compiles_to("[month case_sensitive:false repr:short padding:none]", "Month",
              assigned("Month",
                       "value.padding = Padding::None; value.repr = MonthRepr::Short; "
                       "value.case_sensitive = false;"));
  // Here the sign comes before the padding, unlike in `Year` and `Hour`, where padding leads.
  compiles_to(
      "[offset_hour padding:space sign:mandatory]", "OffsetHour",
      assigned("OffsetHour", "value.sign_is_mandatory = true; value.padding = Padding::Space;"));
  compiles_to("[offset_minute padding:none]", "OffsetMinute",
              assigned("OffsetMinute", "value.padding = Padding::None;"));
  compiles_to("[offset_second padding:space]", "OffsetSecond",
              assigned("OffsetSecond", "value.padding = Padding::Space;"));
  compiles_to("[ordinal padding:none]", "Ordinal",
              assigned("Ordinal", "value.padding = Padding::None;"));
  compiles_to("[period]", "Period", "Period::default()");
  compiles_to("[period case:lower case_sensitive:false]", "Period",
              assigned("Period", "value.is_uppercase = false; value.case_sensitive = false;"));
  // The two booleans set apart, so that a swap of them shows.
  compiles_to("[period case:lower case_sensitive:true]", "Period",
              assigned("Period", "value.is_uppercase = false;"));
  compiles_to("[period case:upper case_sensitive:false]", "Period",
              assigned("Period", "value.case_sensitive = false;"));
  compiles_to("[second padding:space]", "Second",
              assigned("Second", "value.padding = Padding::Space;"));
  compiles_to("[subsecond]", "Subsecond", "Subsecond::default()");
  compiles_to("[unix_timestamp]", "UnixTimestamp", "UnixTimestamp::default()");
  compiles_to("[unix_timestamp sign:mandatory precision:millisecond]", "UnixTimestamp",
              assigned("UnixTimestamp",
                       "value.precision = UnixTimestampPrecision::Millisecond; "
                       "value.sign_is_mandatory = true;"));
  compiles_to("[weekday]", "Weekday", "Weekday::default()");
  compiles_to("[weekday repr:monday one_indexed:false case_sensitive:false]", "Weekday",
              assigned("Weekday",
                       "value.repr = WeekdayRepr::Monday; value.one_indexed = false; "
                       "value.case_sensitive = false;"));
  // `case_sensitive:true` is the default and leaves no assignment. This case and the next set the
  // booleans apart.
  compiles_to("[weekday one_indexed:false case_sensitive:true]", "Weekday",
              assigned("Weekday", "value.one_indexed = false;"));
  compiles_to("[weekday one_indexed:true case_sensitive:false]", "Weekday",
              assigned("Weekday", "value.case_sensitive = false;"));
  compiles_to("[week_number]", "WeekNumber", "WeekNumber::default()");
  compiles_to("[week_number repr:monday padding:space]", "WeekNumber",
              assigned("WeekNumber",
                       "value.padding = Padding::Space; value.repr = WeekNumberRepr::Monday;"));
  compiles_to("[year]", "Year", "Year::default()");
  compiles_to("[year sign:mandatory repr:last_two]", "Year",
              assigned("Year", "value.repr = YearRepr::LastTwo; value.sign_is_mandatory = true;"));
  compiles_to("[year base:iso_week range:standard]", "Year",
              assigned("Year", "value.range = YearRange::Standard; value.iso_week_based = true;"));
  // Component name, modifier keys and value words are all matched without regard to ASCII case.
  compiles_to("[YEAR Repr:CENTURY padding:None]", "Year",
              assigned("Year", "value.padding = Padding::None; value.repr = YearRepr::Century;"));
}

// Each value word of each enum reaches the public variant of the same name.
TEST(FormatDescriptionMacro, ValueWords) {
  // `1+` is absent because it is the default and would emit no assignment. `DefaultValuesWritten`
  // covers it.
  for (auto [word, variant] :
       std::initializer_list<std::pair<std::string_view, std::string_view>>{{"1", "One"},
                                                                            {"2", "Two"},
                                                                            {"3", "Three"},
                                                                            {"4", "Four"},
                                                                            {"5", "Five"},
                                                                            {"6", "Six"},
                                                                            {"7", "Seven"},
                                                                            {"8", "Eight"},
                                                                            {"9", "Nine"}}) {
    compiles_to(
        "[subsecond digits:" + std::string(word) + "]", "Subsecond",
        assigned("Subsecond", "value.digits = SubsecondDigits::" + std::string(variant) + ";"));
  }
  // The words from here on are those that `Components` leaves out.
  compiles_to("[weekday repr:short]", "Weekday",
              assigned("Weekday", "value.repr = WeekdayRepr::Short;"));
  compiles_to("[weekday repr:sunday]", "Weekday",
              assigned("Weekday", "value.repr = WeekdayRepr::Sunday;"));
  compiles_to("[week_number repr:sunday]", "WeekNumber",
              assigned("WeekNumber", "value.repr = WeekNumberRepr::Sunday;"));
  compiles_to("[unix_timestamp precision:microsecond]", "UnixTimestamp",
              assigned("UnixTimestamp", "value.precision = UnixTimestampPrecision::Microsecond;"));
  compiles_to("[unix_timestamp precision:nanosecond]", "UnixTimestamp",
              assigned("UnixTimestamp", "value.precision = UnixTimestampPrecision::Nanosecond;"));
}

// A modifier written with its default value emits exactly what leaving it out emits.
TEST(FormatDescriptionMacro, DefaultValuesWritten) {
  same_expansion(R"("[day padding:zero]")", R"("[day]")");
  same_expansion(R"("[hour repr:24 padding:zero]")", R"("[hour]")");
  same_expansion(R"("[month repr:numerical case_sensitive:true]")", R"("[month]")");
  same_expansion(R"("[period case:upper case_sensitive:true]")", R"("[period]")");
  same_expansion(R"("[subsecond digits:1+]")", R"("[subsecond]")");
  same_expansion(R"("[unix_timestamp precision:second sign:automatic]")", R"("[unix_timestamp]")");
  same_expansion(R"("[weekday repr:long one_indexed:true case_sensitive:true]")", R"("[weekday]")");
  same_expansion(R"("[week_number repr:iso padding:zero]")", R"("[week_number]")");
  same_expansion(R"("[year padding:zero repr:full range:extended base:calendar sign:automatic]")",
                 R"("[year]")");
  same_expansion(R"("[offset_hour sign:automatic padding:zero]")", R"("[offset_hour]")");
  // A default beside another value drops out alone, and the other assignment stays.
  same_expansion(R"("[year repr:century padding:zero]")", R"("[year repr:century]")");
  // A repeated modifier is no error and the last one wins: `zero` replaces `space`, which leads
  // back to the default.
  same_expansion(R"("[year padding:space padding:zero]")", R"("[year]")");
}

}  // namespace
}  // namespace morvel_macros::testing
