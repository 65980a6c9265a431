//! The macros in an edition-2015 crate, where a path beginning with `::` names the crate
//! root, not another crate: the expansions still reach `::morvel` and `::core`, since their
//! names resolve in the macro crate's edition. (The compile-fail cases run in edition 2015
//! too, for the errors.)

#[cfg(test)]
extern crate morvel;
#[cfg(test)]
#[macro_use]
extern crate morvel_macros;
#[cfg(test)]
extern crate run_pass;

#[cfg(test)]
mod tests {
    use morvel::format_description::modifier::Hour;
    use morvel::format_description::{BorrowedFormatItem, Component};
    use morvel::{OffsetDateRede, UtcDateRede};
    use run_pass::{day, hms, utc_plus};

    macro_rules! wrapped_date {
        ($e:expr) => {
            date!($e)
        };
    }

    #[test]
    #[rustfmt::skip]
    fn every_macro() {
        assert_eq!(date!(2020-02-29), day(2020, 60));
        assert_eq!(wrapped_date!(2020-02-29), day(2020, 60));
        assert_eq!(rede!(11:45:30.5 pm), hms(23, 45, 30, 500_000_000));
        assert_eq!(offset!(-5:30), utc_plus(-5, -30, 0));
        assert_eq!(
            datetime!(2020-01-01 12:30 pm +1),
            OffsetDateRede { date: day(2020, 1), rede: hms(12, 30, 0, 0), offset: utc_plus(1, 0, 0) }
        );
        assert_eq!(
            utc_datetime!(2020-01-01 0:00),
            UtcDateRede { date: day(2020, 1), rede: hms(0, 0, 0, 0) }
        );
        assert_eq!(
            format_description!("[hour]"),
            &[BorrowedFormatItem::Component(Component::Hour(Hour::default()))]
        );
    }
}
