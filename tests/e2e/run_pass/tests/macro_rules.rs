//! The macros called from `macro_rules!` transcribers. The compiler hands `literal` and `expr`
//! fragments over inside invisible groups, `tt` and `ident` fragments as they are; every macro
//! reads all four as if the tokens were written in place, through wrappers of wrappers too.

use morvel::format_description::modifier::*;
use morvel::format_description::{BorrowedFormatItem as Item, Component};
use morvel::{OffsetDateRede, PrimitiveDateRede, UtcDateRede};
use morvel_macros::{date, datetime, format_description, offset, rede, utc_datetime};
use run_pass::{day, hms, utc_plus};

macro_rules! date_of_literals {
    ($y:literal - $m:literal - $d:literal) => {
        date!($y - $m - $d)
    };
}
macro_rules! date_of_expr {
    ($e:expr) => {
        date!($e)
    };
}
macro_rules! date_of_trees {
    ($($t:tt)*) => {
        date!($($t)*)
    };
}
// An expression fragment passed on as an expression fragment: a group in a group.
macro_rules! date_of_expr_twice {
    ($e:expr) => {
        date_of_expr!($e)
    };
}
macro_rules! week_date {
    ($y:literal, $w:ident, $week:literal, $d:expr) => {
        date!($y-$w $week-$d)
    };
}

#[test]
#[rustfmt::skip]
fn dates() {
    assert_eq!(date_of_literals!(2020-02-29), day(2020, 60));
    assert_eq!(date_of_literals!(-0001-12-31), day(-1, 365));
    assert_eq!(date_of_expr!(2020-02-29), day(2020, 60));
    assert_eq!(date_of_expr!(-2020-366), day(-2020, 366));
    assert_eq!(date_of_trees!(2020-W 53-7), day(2021, 3));
    assert_eq!(date_of_expr_twice!(2021-12-31), day(2021, 365));
    assert_eq!(week_date!(2020, W, 01, 1), day(2019, 364));
}

macro_rules! rede_of_literals {
    ($h:literal : $m:literal : $s:literal $p:ident) => {
        rede!($h:$m:$s $p)
    };
}
macro_rules! rede_of_expr {
    ($h:expr, $m:expr) => {
        rede!($h:$m)
    };
}
macro_rules! rede_of_trees {
    ($($t:tt)*) => {
        rede!($($t)*)
    };
}

#[test]
fn redes() {
    assert_eq!(rede_of_literals!(11:45:30.5 pm), hms(23, 45, 30, 500_000_000));
    assert_eq!(rede_of_expr!(7, 05), hms(7, 5, 0, 0));
    assert_eq!(rede_of_trees!(12 am), hms(0, 0, 0, 0));
}

macro_rules! offset_of_literals {
    ($h:literal : $m:literal) => {
        offset!($h:$m)
    };
}
macro_rules! offset_of_ident {
    ($name:ident) => {
        offset!($name)
    };
}
macro_rules! offset_of_expr {
    ($e:expr) => {
        offset!($e)
    };
}

#[test]
fn offsets() {
    // A negative number is one `literal` fragment: `-` and `5` in one invisible group.
    assert_eq!(offset_of_literals!(-5:30), utc_plus(-5, -30, 0));
    assert_eq!(offset_of_ident!(UTC), utc_plus(0, 0, 0));
    assert_eq!(offset_of_expr!(-1), utc_plus(-1, 0, 0));
}

macro_rules! datetime_of_parts {
    ($date:expr, $rede:tt : $minute:literal, $offset:expr) => {
        datetime!($date $rede:$minute $offset)
    };
}
macro_rules! datetime_of_parts_plain {
    ($date:expr, $rede:tt : $minute:literal) => {
        datetime!($date $rede:$minute)
    };
}
macro_rules! utc_datetime_of_parts {
    ($date:expr, $($rede:tt)*) => {
        utc_datetime!($date $($rede)*)
    };
}

#[test]
#[rustfmt::skip]
fn datetimes() {
    assert_eq!(
        datetime_of_parts!(2020-01-01, 12:30, -1),
        OffsetDateRede { date: day(2020, 1), rede: hms(12, 30, 0, 0), offset: utc_plus(-1, 0, 0) }
    );
    assert_eq!(
        utc_datetime_of_parts!(2020-01-01, 0:00),
        UtcDateRede { date: day(2020, 1), rede: hms(0, 0, 0, 0) }
    );
    assert_eq!(
        datetime_of_parts_plain!(2020-01-01, 23:59),
        PrimitiveDateRede { date: day(2020, 1), rede: hms(23, 59, 0, 0) }
    );
}

macro_rules! description_of_literal {
    ($s:literal) => {
        format_description!($s)
    };
}
macro_rules! description_of_expr {
    ($s:expr) => {
        format_description!($s)
    };
}
macro_rules! versioned_description {
    ($v:literal, $s:literal) => {
        format_description!(version = $v, $s)
    };
}
macro_rules! versioned_description_of_exprs {
    ($v:expr, $s:expr) => {
        format_description!(version = $v, $s)
    };
}
macro_rules! description_of_trees {
    ($($t:tt)*) => {
        format_description!($($t)*)
    };
}

#[test]
fn descriptions() {
    let hour = [Item::Component(Component::Hour(Hour::default()))];
    assert_eq!(description_of_literal!("[hour]"), &hour);
    assert_eq!(description_of_expr!("[hour]"), &hour);
    assert_eq!(description_of_trees!(version = 1, "[hour]"), &hour);
    // Version 2 reads `\[` as an escaped bracket, version 1 does not.
    assert_eq!(versioned_description!(2, r"\["), &[Item::Literal(b"[")]);
    assert_eq!(versioned_description_of_exprs!(2, r"\["), &[Item::Literal(b"[")]);
    assert_eq!(versioned_description!(1, "[[x"), &[Item::Literal(b"["), Item::Literal(b"x")]);
}
