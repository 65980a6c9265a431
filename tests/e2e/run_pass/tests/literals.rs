//! The values the five literal macros build, as the program sees them at run time.

use morvel::{Date, OffsetDateRede, PrimitiveDateRede, Rede, UtcDateRede, UtcOffset};
use morvel_macros::{date, datetime, offset, rede, utc_datetime};
use run_pass::{day, hms, utc_plus};

// `#[rustfmt::skip]` keeps rustfmt from rewriting `date!(2020-01-01)` as the expression
// `2020 - 01 - 01`.

// Every expansion is a constant expression.
#[rustfmt::skip]
const LEAP_DAY: Date = date!(2020-02-29);
const NOON: Rede = rede!(12 pm);
const INDIA: UtcOffset = offset!(+5:30);

#[test]
#[rustfmt::skip]
fn the_request_from_end_to_end() {
    assert_eq!(
        datetime!(2020-01-01 12:30 pm +1),
        OffsetDateRede { date: day(2020, 1), rede: hms(12, 30, 0, 0), offset: utc_plus(1, 0, 0) }
    );
}

#[test]
#[rustfmt::skip]
fn dates() {
    assert_eq!(LEAP_DAY, day(2020, 60));
    assert_eq!(date!(2020-01-01), day(2020, 1));
    assert_eq!(date!(2020-1-1), day(2020, 1));
    assert_eq!(date!(2020-03-01), day(2020, 61));
    assert_eq!(date!(2021-12-31), day(2021, 365));
    assert_eq!(date!(2000-02-29), day(2000, 60));
    // Without a second `-` the number is an ordinal, whatever its digits.
    assert_eq!(date!(2020-12), day(2020, 12));
    assert_eq!(date!(2020-366), day(2020, 366));
    assert_eq!(date!(2020-W 01-1), day(2019, 364));
    assert_eq!(date!(2020-W 53-7), day(2021, 3));
    assert_eq!(date!(2_020-0_3-0_1), day(2020, 61));
    assert_eq!(date!(+2020-01-31), day(2020, 31));
    assert_eq!(date!(-0001-12-31), day(-1, 365));
    assert_eq!(date!(0-366), day(0, 366));
    assert_eq!(date!(9999-12-31), day(9999, 365));
    assert_eq!(date!(-9999-01-01), day(-9999, 1));
}

#[test]
fn redes() {
    assert_eq!(NOON, hms(12, 0, 0, 0));
    assert_eq!(rede!(0:00), hms(0, 0, 0, 0));
    assert_eq!(rede!(1:2:3), hms(1, 2, 3, 0));
    assert_eq!(rede!(23:59:59.999_999_999), hms(23, 59, 59, 999_999_999));
    assert_eq!(rede!(11:45:30.5 pm), hms(23, 45, 30, 500_000_000));
    assert_eq!(rede!(0:00:0.123456789), hms(0, 0, 0, 123_456_789));
    assert_eq!(rede!(0:00:5e1), hms(0, 0, 50, 0));
    assert_eq!(rede!(12 am), hms(0, 0, 0, 0));
    assert_eq!(rede!(12:30 AM), hms(0, 30, 0, 0));
    assert_eq!(rede!(5 PM), hms(17, 0, 0, 0));
    assert_eq!(rede!(13 am), hms(13, 0, 0, 0));
}

#[test]
fn offsets() {
    assert_eq!(INDIA, utc_plus(5, 30, 0));
    assert_eq!(offset!(UTC), utc_plus(0, 0, 0));
    assert_eq!(offset!(utc), utc_plus(0, 0, 0));
    assert_eq!(offset!(-0), utc_plus(0, 0, 0));
    assert_eq!(offset!(-5:30), utc_plus(-5, -30, 0));
    assert_eq!(offset!(+1:2), utc_plus(1, 2, 0));
    assert_eq!(offset!(-1:2:3), utc_plus(-1, -2, -3));
    assert_eq!(offset!(+25:59:59), utc_plus(25, 59, 59));
    assert_eq!(offset!(-25:59:59), utc_plus(-25, -59, -59));
}

#[test]
#[rustfmt::skip]
fn date_redes() {
    let primitive = |date, rede| PrimitiveDateRede { date, rede };
    let with_offset = |date, rede, offset| OffsetDateRede { date, rede, offset };
    assert_eq!(datetime!(2020-01-01 0:00), primitive(day(2020, 1), hms(0, 0, 0, 0)));
    assert_eq!(
        datetime!(2020-01-01 0:00 UTC),
        with_offset(day(2020, 1), hms(0, 0, 0, 0), utc_plus(0, 0, 0))
    );
    assert_eq!(
        datetime!(2020-001 12 pm -5:30),
        with_offset(day(2020, 1), hms(12, 0, 0, 0), utc_plus(-5, -30, 0))
    );
    assert_eq!(
        datetime!(2020-W 01-1 23:59:59.5 +1:02:03),
        with_offset(day(2019, 364), hms(23, 59, 59, 500_000_000), utc_plus(1, 2, 3))
    );
    assert_eq!(
        utc_datetime!(2020-01-01 0:00),
        UtcDateRede { date: day(2020, 1), rede: hms(0, 0, 0, 0) }
    );
    assert_eq!(
        utc_datetime!(1970-001 11:59:59.25 pm),
        UtcDateRede { date: day(1970, 1), rede: hms(23, 59, 59, 250_000_000) }
    );
}

// Tokens that reach the macro through another macro, and other delimiters and paths.
#[test]
#[rustfmt::skip]
fn invocations() {
    macro_rules! pass_through {
        ($($tokens:tt)*) => {
            morvel_macros::date!($($tokens)*)
        };
    }
    assert_eq!(pass_through!(2020-03-01), day(2020, 61));
    assert_eq!(morvel_macros::rede![1:30], hms(1, 30, 0, 0));
    assert_eq!(offset! {-1}, utc_plus(-1, 0, 0));
}
