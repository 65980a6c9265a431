//! A program of a project outside the repository that depends on morvel_macros by path.

use morvel::format_description::{modifier::Day, BorrowedFormatItem, Component};
use morvel::{Date, Rede, UtcOffset};
use morvel_macros::{date, datetime, format_description, offset, rede, utc_datetime};

const RELEASE: Date = date!(2020-W 01-1);

fn main() {
    assert_eq!(RELEASE, Date { year: 2019, ordinal: 364 });
    assert_eq!(
        rede!(11:45:30.5 pm),
        Rede { hour: 23, minute: 45, second: 30, nanosecond: 500_000_000 }
    );
    assert_eq!(offset!(-5:30), UtcOffset { hours: -5, minutes: -30, seconds: 0 });
    assert_eq!(
        datetime!(2020-01-01 12:30 pm +1).offset,
        UtcOffset { hours: 1, minutes: 0, seconds: 0 }
    );
    assert_eq!(utc_datetime!(2020-03-01 0:00).date, Date { year: 2020, ordinal: 61 });
    assert_eq!(
        format_description!("[day]!"),
        &[
            BorrowedFormatItem::Component(Component::Day(Day::default())),
            BorrowedFormatItem::Literal(b"!")
        ]
    );
    println!("fresh project: the macros work from a path dependency");
}
