// A stand-in for the `morvel` runtime: exactly the items the macros' expansions name, all
// `const`, with public fields so that tests compare the values the macros built.
//
// It is the crate root of the end-to-end suite's `morvel` (tests/e2e/morvel), and it ships in
// the package for the doctests, which cannot depend on another crate of this repository (cargo
// drops a path-only dependency from the package): each `include!`s this file at its own root
// and names itself `morvel` (`extern crate self as morvel;`), so that the expansions' `::morvel`
// paths reach these items. Being included, the file holds items only, no inner attributes.

/// A day of a year, as the expansions build it: a year and the day within it.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Date {
    pub year: i32,
    pub ordinal: u16,
}

impl Date {
    /// # Safety
    /// `ordinal` must be a day of `year`; the macros checked it.
    pub const unsafe fn __from_ordinal_date_unchecked(year: i32, ordinal: u16) -> Self {
        Self { year, ordinal }
    }
}

/// A rede of day.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Rede {
    pub hour: u8,
    pub minute: u8,
    pub second: u8,
    pub nanosecond: u32,
}

impl Rede {
    /// # Safety
    /// Every component must be in range; the macros checked them.
    pub const unsafe fn __from_hms_nanos_unchecked(
        hour: u8,
        minute: u8,
        second: u8,
        nanosecond: u32,
    ) -> Self {
        Self { hour, minute, second, nanosecond }
    }
}

/// An offset from UTC; the three parts carry the same sign.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct UtcOffset {
    pub hours: i8,
    pub minutes: i8,
    pub seconds: i8,
}

impl UtcOffset {
    /// # Safety
    /// Every component must be in range; the macros checked them.
    pub const unsafe fn __from_hms_unchecked(hours: i8, minutes: i8, seconds: i8) -> Self {
        Self { hours, minutes, seconds }
    }
}

#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct PrimitiveDateRede {
    pub date: Date,
    pub rede: Rede,
}

impl PrimitiveDateRede {
    pub const fn new(date: Date, rede: Rede) -> Self {
        Self { date, rede }
    }

    pub const fn assume_offset(self, offset: UtcOffset) -> OffsetDateRede {
        OffsetDateRede { date: self.date, rede: self.rede, offset }
    }
}

#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct OffsetDateRede {
    pub date: Date,
    pub rede: Rede,
    pub offset: UtcOffset,
}

#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct UtcDateRede {
    pub date: Date,
    pub rede: Rede,
}

impl UtcDateRede {
    pub const fn new(date: Date, rede: Rede) -> Self {
        Self { date, rede }
    }
}

pub mod format_description {
    /// One item of a compiled format description.
    #[derive(Debug, Clone, Copy, PartialEq, Eq)]
    pub enum BorrowedFormatItem<'a> {
        Literal(&'a [u8]),
        Component(Component),
        Compound(&'a [BorrowedFormatItem<'a>]),
        Optional(&'a BorrowedFormatItem<'a>),
        First(&'a [BorrowedFormatItem<'a>]),
    }

    /// A component of a description, with its modifiers.
    #[derive(Debug, Clone, Copy, PartialEq, Eq)]
    pub enum Component {
        Day(modifier::Day),
        Month(modifier::Month),
        Ordinal(modifier::Ordinal),
        Weekday(modifier::Weekday),
        WeekNumber(modifier::WeekNumber),
        Year(modifier::Year),
        Hour(modifier::Hour),
        Minute(modifier::Minute),
        Period(modifier::Period),
        Second(modifier::Second),
        Subsecond(modifier::Subsecond),
        OffsetHour(modifier::OffsetHour),
        OffsetMinute(modifier::OffsetMinute),
        OffsetSecond(modifier::OffsetSecond),
        Ignore(modifier::Ignore),
        UnixTimestamp(modifier::UnixTimestamp),
        End(modifier::End),
    }

    pub mod modifier {
        use core::num::NonZero;

        // A modifier struct with public fields and a `const fn default()` holding the
        // given defaults.
        macro_rules! modifier {
            ($name:ident { $($field:ident: $ty:ty = $default:expr),* $(,)? }) => {
                #[derive(Debug, Clone, Copy, PartialEq, Eq)]
                pub struct $name {
                    $(pub $field: $ty,)*
                }

                impl $name {
                    #[allow(clippy::should_implement_trait)]
                    pub const fn default() -> Self {
                        Self { $($field: $default,)* }
                    }
                }
            };
        }

        modifier!(Day { padding: Padding = Padding::Zero });
        modifier!(Month {
            padding: Padding = Padding::Zero,
            repr: MonthRepr = MonthRepr::Numerical,
            case_sensitive: bool = true,
        });
        modifier!(Ordinal { padding: Padding = Padding::Zero });
        modifier!(Weekday {
            repr: WeekdayRepr = WeekdayRepr::Long,
            one_indexed: bool = true,
            case_sensitive: bool = true,
        });
        modifier!(WeekNumber {
            padding: Padding = Padding::Zero,
            repr: WeekNumberRepr = WeekNumberRepr::Iso,
        });
        modifier!(Year {
            padding: Padding = Padding::Zero,
            repr: YearRepr = YearRepr::Full,
            range: YearRange = YearRange::Extended,
            iso_week_based: bool = false,
            sign_is_mandatory: bool = false,
        });
        modifier!(Hour { padding: Padding = Padding::Zero, is_12_hour_clock: bool = false });
        modifier!(Minute { padding: Padding = Padding::Zero });
        modifier!(Period { is_uppercase: bool = true, case_sensitive: bool = true });
        modifier!(Second { padding: Padding = Padding::Zero });
        modifier!(Subsecond { digits: SubsecondDigits = SubsecondDigits::OneOrMore });
        modifier!(OffsetHour { sign_is_mandatory: bool = false, padding: Padding = Padding::Zero });
        modifier!(OffsetMinute { padding: Padding = Padding::Zero });
        modifier!(OffsetSecond { padding: Padding = Padding::Zero });
        modifier!(UnixTimestamp {
            precision: UnixTimestampPrecision = UnixTimestampPrecision::Second,
            sign_is_mandatory: bool = false,
        });
        modifier!(End {});

        /// Skips `count` bytes; the count has no default.
        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub struct Ignore {
            pub count: NonZero<u16>,
        }

        impl Ignore {
            pub const fn count(count: NonZero<u16>) -> Self {
                Self { count }
            }
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum Padding {
            Space,
            Zero,
            None,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum MonthRepr {
            Numerical,
            Long,
            Short,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum WeekdayRepr {
            Short,
            Long,
            Sunday,
            Monday,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum WeekNumberRepr {
            Iso,
            Sunday,
            Monday,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum YearRepr {
            Full,
            Century,
            LastTwo,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum YearRange {
            Standard,
            Extended,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum SubsecondDigits {
            One,
            Two,
            Three,
            Four,
            Five,
            Six,
            Seven,
            Eight,
            Nine,
            OneOrMore,
        }

        #[derive(Debug, Clone, Copy, PartialEq, Eq)]
        pub enum UnixTimestampPrecision {
            Second,
            Millisecond,
            Microsecond,
            Nanosecond,
        }
    }
}
