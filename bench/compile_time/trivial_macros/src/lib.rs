//! The yardstick for the macros' own cost: the same six macros, each ignoring its input and
//! returning one fixed expansion of the right type, parsed from text on every call.

use proc_macro::TokenStream;

const DATE: &str = "const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 61,) } }";
const REDE: &str =
    "const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(23, 45, 30, 500000000,) } }";
const OFFSET: &str = "const { unsafe { ::morvel::UtcOffset::__from_hms_unchecked(-5, -30, 0,) } }";
const DATETIME: &str = "const { ::morvel::PrimitiveDateRede::new(\
    unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }, \
    unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(12, 30, 0, 0,) },)\
    .assume_offset(unsafe { ::morvel::UtcOffset::__from_hms_unchecked(1, 0, 0,) }) }";
const UTC_DATETIME: &str = "const { ::morvel::UtcDateRede::new(\
    unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }, \
    unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(0, 0, 0, 0,) },) }";
const FORMAT_DESCRIPTION: &str = "const { use ::morvel::format_description::{*, modifier::*}; \
    &[BorrowedFormatItem::Component { 0: Component::Year(Year::default()) }, \
    BorrowedFormatItem::Literal(b\"-\"), \
    BorrowedFormatItem::Component { 0: Component::Month(Month::default()) },] \
    as &[BorrowedFormatItem] }";

fn fixed(expansion: &str) -> TokenStream {
    expansion.parse().unwrap()
}

#[proc_macro]
pub fn date(_input: TokenStream) -> TokenStream {
    fixed(DATE)
}

#[proc_macro]
pub fn datetime(_input: TokenStream) -> TokenStream {
    fixed(DATETIME)
}

#[proc_macro]
pub fn utc_datetime(_input: TokenStream) -> TokenStream {
    fixed(UTC_DATETIME)
}

#[proc_macro]
pub fn offset(_input: TokenStream) -> TokenStream {
    fixed(OFFSET)
}

#[proc_macro]
pub fn rede(_input: TokenStream) -> TokenStream {
    fixed(REDE)
}

#[proc_macro]
pub fn format_description(_input: TokenStream) -> TokenStream {
    fixed(FORMAT_DESCRIPTION)
}
