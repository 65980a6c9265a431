//! The six macros, each checked while the program compiles. One literal is wrong on
//! purpose: `morvel-expand examples/showcase.rs` prints the expanded program and reports it.

use morvel::{Date, OffsetDateRede, PrimitiveDateRede, Rede, UtcDateRede, UtcOffset};
use morvel_macros::{date, datetime, format_description, offset, rede, utc_datetime};

const RELEASE: Date = date!(2020-01-31);
const LEAP_DAY: Date = date!(2020-060);
const WEEK_DATE: Date = morvel_macros::date!(2020-W 09-6);
const ANCIENT: Date = date!(-0044-03-15);

fn main() {
    let lunch: Rede = rede!(12:30 pm);
    let last_moment: Rede = rede![23:59:59.999_999_999];
    let india: UtcOffset = offset!(+5:30);
    let utc: UtcOffset = offset!(UTC);
    let meeting: OffsetDateRede = datetime!(2020-01-01 12:30 pm +1);
    let local: PrimitiveDateRede = datetime! { 2021-12-31 23:59:59 };
    let launch: UtcDateRede = ::morvel_macros::utc_datetime!(1969-07-20 20:17);

    // 2021 is not a leap year: this is the one literal the macro rejects.
    let not_a_day: Date = date!(2021-02-29);

    println!("{RELEASE} {LEAP_DAY} {WEEK_DATE} {ANCIENT} {lunch} {last_moment} {india} {utc}");
    println!("{meeting} {local} {launch} {not_a_day}");
}

const STAMP: &[morvel::format_description::BorrowedFormatItem<'_>] =
    format_description!(version = 2, "[year]-[month]-[day] [hour]:[minute] [optional [UTC]]");
