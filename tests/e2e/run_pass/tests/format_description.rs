//! The items `format_description!` builds, compared with items written out by hand.

use core::num::NonZero;

use morvel::format_description::modifier::*;
use morvel::format_description::{BorrowedFormatItem as Item, Component};
use morvel_macros::format_description;

const fn lit(bytes: &'static [u8]) -> Item<'static> {
    Item::Literal(bytes)
}

const fn item(component: Component) -> Item<'static> {
    Item::Component(component)
}

#[track_caller]
fn check(actual: &[Item<'_>], expected: &[Item<'_>]) {
    assert_eq!(actual, expected);
}

// The expansion is a constant of the runtime's slice type.
const ISO_DATE: &[Item<'_>] = format_description!("[year]-[month]-[day]");

#[test]
fn literals_and_components() {
    check(
        ISO_DATE,
        &[
            item(Component::Year(Year::default())),
            lit(b"-"),
            item(Component::Month(Month::default())),
            lit(b"-"),
            item(Component::Day(Day::default())),
        ],
    );
    check(format_description!(""), &[]);
    check(format_description!("plain text"), &[lit(b"plain text")]);
    // Bytes a string literal escapes reach the item unchanged, and so do bytes that are not
    // UTF-8.
    check(format_description!("a\"\\\n\té"), &[lit("a\"\\\n\té".as_bytes())]);
    check(format_description!(b"\xff\x00]"), &[lit(b"\xff\x00]")]);
    check(format_description!(r#"[hour]"#), &[item(Component::Hour(Hour::default()))]);
    check(format_description!(br"[minute]"), &[item(Component::Minute(Minute::default()))]);
    // Names, keys and values ignore ASCII case; a modifier equal to its default is no change.
    check(
        format_description!("[YEAR REPR:Full padding:zero]"),
        &[item(Component::Year(Year::default()))],
    );
}

#[test]
fn every_component_with_its_modifiers() {
    check(
        format_description!(
            "[day padding:space][month repr:short case_sensitive:false][ordinal padding:none]\
             [weekday repr:monday one_indexed:false case_sensitive:false]\
             [week_number repr:sunday padding:space]\
             [year repr:last_two range:standard base:iso_week sign:mandatory padding:none]"
        ),
        &[
            item(Component::Day(Day { padding: Padding::Space })),
            item(Component::Month(Month {
                repr: MonthRepr::Short,
                case_sensitive: false,
                ..Month::default()
            })),
            item(Component::Ordinal(Ordinal { padding: Padding::None })),
            item(Component::Weekday(Weekday {
                repr: WeekdayRepr::Monday,
                one_indexed: false,
                case_sensitive: false,
            })),
            item(Component::WeekNumber(WeekNumber {
                padding: Padding::Space,
                repr: WeekNumberRepr::Sunday,
            })),
            item(Component::Year(Year {
                padding: Padding::None,
                repr: YearRepr::LastTwo,
                range: YearRange::Standard,
                iso_week_based: true,
                sign_is_mandatory: true,
            })),
        ],
    );
    check(
        format_description!(
            "[hour repr:12][minute][period case:lower case_sensitive:false][second padding:space]\
             [subsecond digits:1][offset_hour sign:mandatory padding:none]\
             [offset_minute padding:space][offset_second]"
        ),
        &[
            item(Component::Hour(Hour { is_12_hour_clock: true, ..Hour::default() })),
            item(Component::Minute(Minute::default())),
            item(Component::Period(Period { is_uppercase: false, case_sensitive: false })),
            item(Component::Second(Second { padding: Padding::Space })),
            item(Component::Subsecond(Subsecond { digits: SubsecondDigits::One })),
            item(Component::OffsetHour(OffsetHour {
                sign_is_mandatory: true,
                padding: Padding::None,
            })),
            item(Component::OffsetMinute(OffsetMinute { padding: Padding::Space })),
            item(Component::OffsetSecond(OffsetSecond::default())),
        ],
    );
    check(
        format_description!(
            "[ignore count:5][ignore count:65535][unix_timestamp precision:nanosecond sign:mandatory][end]"
        ),
        &[
            item(Component::Ignore(Ignore::count(NonZero::new(5).unwrap()))),
            item(Component::Ignore(Ignore::count(NonZero::new(65535).unwrap()))),
            item(Component::UnixTimestamp(UnixTimestamp {
                precision: UnixTimestampPrecision::Nanosecond,
                sign_is_mandatory: true,
            })),
            item(Component::End(End::default())),
        ],
    );
}

// Two booleans of one modifier set to different values, in both ways: a swap of the two
// anywhere between the description and the generated code shows here.
#[test]
fn boolean_modifiers_of_one_component() {
    let period = |is_uppercase, case_sensitive| {
        item(Component::Period(Period { is_uppercase, case_sensitive }))
    };
    check(format_description!("[period case:lower]"), &[period(false, true)]);
    check(format_description!("[period case_sensitive:false]"), &[period(true, false)]);
    check(
        format_description!(
            "[period case:lower case_sensitive:true][period case:upper case_sensitive:false]"
        ),
        &[period(false, true), period(true, false)],
    );
    let weekday = |one_indexed, case_sensitive| {
        item(Component::Weekday(Weekday { repr: WeekdayRepr::Long, one_indexed, case_sensitive }))
    };
    check(format_description!("[weekday one_indexed:false]"), &[weekday(false, true)]);
    check(format_description!("[weekday case_sensitive:false]"), &[weekday(true, false)]);
    check(
        format_description!(
            "[weekday one_indexed:false case_sensitive:true][weekday one_indexed:true case_sensitive:false]"
        ),
        &[weekday(false, true), weekday(true, false)],
    );
}

// The bytes of a description's literal are those of the same string literal, as the compiler
// decodes it: a line continuation skips spaces, tabs and line breaks, and keeps other white
// space (U+00A0, U+2028; the compiler warns about them).
#[test]
#[rustfmt::skip]
fn line_continuations_as_the_compiler_reads_them() {
    check(format_description!("a\
     b"), &[lit("a\
     b".as_bytes())]);
    check(format_description!("a\
  b"), &[lit("a\
  b".as_bytes())]);
    check(format_description!(b"a\
 	
  b"), &[lit(b"a\
 	
  b")]);
    assert_eq!("a\
     b".as_bytes(), b"a\xc2\xa0b");
    assert_eq!(b"a\
 	
  b", b"a\x0c\x0bb");
}

// Compiler texts of 255 bytes, the first length the encoding writes in five bytes rather than
// one: a string literal whose text has 255 bytes (253 between its quotes) reaches the core
// whole, and an item of 255 bytes comes back whole.
#[test]
#[rustfmt::skip]
fn texts_at_the_encodings_length_limit() {
    const TEXT_OF_255: &[Item<'_>] = format_description!("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012");
    const VALUE_OF_255: &[Item<'_>] = format_description!("012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234");
    check(TEXT_OF_255, &[lit("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012".as_bytes())]);
    check(VALUE_OF_255, &[lit("012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234".as_bytes())]);
    assert!(matches!(TEXT_OF_255, [Item::Literal(bytes)] if bytes.len() == 253));
    assert!(matches!(VALUE_OF_255, [Item::Literal(bytes)] if bytes.len() == 255));
}

#[test]
fn optional_and_first() {
    // One item stands alone; several become a compound.
    check(format_description!("[optional [x]]"), &[Item::Optional(&lit(b"x"))]);
    check(
        format_description!("[optional [:[minute]]]"),
        &[Item::Optional(&Item::Compound(&[
            lit(b":"),
            item(Component::Minute(Minute::default())),
        ]))],
    );
    check(format_description!("[optional []]"), &[Item::Optional(&Item::Compound(&[]))]);
    check(format_description!("[first ]"), &[Item::First(&[])]);
    check(
        format_description!(version = 2, "[first [a] [[day] x]]"),
        &[Item::First(&[
            lit(b"a"),
            Item::Compound(&[item(Component::Day(Day::default())), lit(b" "), lit(b"x")]),
        ])],
    );
}

#[test]
fn versions() {
    check(format_description!("[[x"), &[lit(b"["), lit(b"x")]);
    check(format_description!(version = 1, "[[x"), &[lit(b"["), lit(b"x")]);
    check(
        format_description!(version = 2, r"a\[b\\"),
        &[lit(b"a"), lit(b"["), lit(b"b"), lit(b"\\")],
    );
    check(format_description!(version = 1, r"a\b"), &[lit(br"a\b")]);
}
