//! Programs built on the macros; the assertions live in tests/. Here: the values they expect,
//! written out by hand.

use morvel::{Date, Rede, UtcOffset};

/// The date of day `ordinal` of `year`.
pub const fn day(year: i32, ordinal: u16) -> Date {
    Date { year, ordinal }
}

pub const fn hms(hour: u8, minute: u8, second: u8, nanosecond: u32) -> Rede {
    Rede { hour, minute, second, nanosecond }
}

pub const fn utc_plus(hours: i8, minutes: i8, seconds: i8) -> UtcOffset {
    UtcOffset { hours, minutes, seconds }
}
