//! The failing invocations, each with the message rustc must report and the source text the
//! error must cover. An error without a span of its own covers the whole invocation.

pub struct Case {
    pub invocation: &'static str,
    pub message: &'static str,
    pub covered: &'static str,
}

const fn fail(invocation: &'static str, message: &'static str, covered: &'static str) -> Case {
    Case { invocation, message, covered }
}

pub const CASES: &[Case] = &[
    // The input runs out: reported at the whole invocation, whatever its path or delimiters.
    fail("date!()", "unexpected end of input", "date!()"),
    fail("date!(2020)", "unexpected end of input", "date!(2020)"),
    fail("rede!(5)", "unexpected end of input", "rede!(5)"),
    fail("morvel_macros::rede!{5:}", "unexpected end of input", "morvel_macros::rede!{5:}"),
    fail("offset![+1:]", "unexpected end of input", "offset![+1:]"),
    fail("offset!()", "missing component: sign", "offset!()"),
    fail("datetime!(2020-01-01)", "unexpected end of input", "datetime!(2020-01-01)"),
    fail("utc_datetime!(2020-01-01)", "unexpected end of input", "utc_datetime!(2020-01-01)"),
    // An offset cut short is reported, not dropped.
    fail("datetime!(2020-01-01 0:00 +)", "unexpected end of input", "datetime!(2020-01-01 0:00 +)"),
    // A tree where none belongs: the compiler's text of the tree, at the tree.
    fail("date!(2020-W01-3)", "unexpected token: W01", "W01"),
    fail("date!(2020-w 01-3)", "unexpected token: w", "w"),
    fail("date!(2020-01-01 x y)", "unexpected token: x", "x"),
    fail("date!(2020-01-01 r#type)", "unexpected token: r#type", "r#type"),
    fail("date!(2020-01-01 ü)", "unexpected token: ü", "ü"),
    // The compiler keeps the spacing of the source, where a printer would not.
    fail("date!(2020-01-01 (a,b))", "unexpected token: (a,b)", "(a,b)"),
    fail("offset!([1] 2)", "unexpected token: [1]", "[1]"),
    fail("offset!(Utc)", "unexpected token: Utc", "Utc"),
    fail("offset!(UTC +1)", "unexpected token: +", "+"),
    fail("offset!(+1::30)", "unexpected token: :", ":"),
    fail("rede!(5 Pm)", "unexpected token: Pm", "Pm"),
    fail("rede!(5 pm:30)", "unexpected token: :", ":"),
    fail("datetime!(2020-01-01 0:00 UTC x)", "unexpected token: x", "x"),
    fail("utc_datetime!(2020-01-01 0:00 UTC)", "unexpected token: UTC", "UTC"),
    fail("utc_datetime!(2020-01-01 0:00 +1)", "unexpected token: +", "+"),
    // Components that do not read as their type: the literal exactly as written.
    fail("date!(2020-70000)", "invalid component: month or ordinal was 70000", "70000"),
    fail("date!(2020_u32-01-01)", "invalid component: year was 2020_u32", "2020_u32"),
    fail(r#"date!("a\"b\\")"#, r#"invalid component: year was "a\"b\\""#, r#""a\"b\\""#),
    fail("rede!(256:00)", "invalid component: hour was 256", "256"),
    fail("rede!(0:00:5u8)", "invalid component: second was 5u8", "5u8"),
    fail("offset!(+3_00)", "invalid component: hour was 3_00", "3_00"),
    fail("offset!(+5i8)", "invalid component: hour was 5i8", "5i8"),
    // Components out of range, at the component or from the first to the last token involved.
    fail("date!(2021-02-29)", "invalid component: day was 29", "29"),
    fail("date!(1900-02-29)", "invalid component: day was 29", "29"),
    fail("date!(2020-13-01)", "invalid component: month was 13", "13"),
    fail("date!(2020-00-01)", "invalid component: month was 0", "00"),
    fail("date!(2021-366)", "invalid component: ordinal was 366", "366"),
    fail("date!(2021-W 53-1)", "invalid component: week was 53", "W 53"),
    fail("date!(2020-W 01-8)", "invalid component: day was 8", "8"),
    fail("date!(10000-01-01)", "invalid component: year was 10000", "10000"),
    fail("date!(-10000-01-01)", "invalid component: year was -10000", "-10000"),
    fail("rede!(0 am)", "invalid component: hour was 0", "0 am"),
    fail("rede!(13 pm)", "invalid component: hour was 25", "13 pm"),
    fail("rede!(24:00)", "invalid component: hour was 24", "24"),
    fail("rede!(0:60)", "invalid component: minute was 60", "60"),
    fail("rede!(0:00:60.0)", "invalid component: second was 60", "60.0"),
    fail("rede!(0:00:60.5)", "invalid component: second was 60.5", "60.5"),
    fail("rede!(0:00:1e400)", "invalid component: second was inf", "1e400"),
    fail("offset!(+26)", "invalid component: hour was 26", "26"),
    fail("offset!(+1:60)", "invalid component: minute was 60", "60"),
    fail("offset!(+1:00:60)", "invalid component: second was 60", "60"),
    fail("datetime!(2021-02-29 0:00)", "invalid component: day was 29", "29"),
    fail("datetime!(2020-01-01 25:00)", "invalid component: hour was 25", "25"),
    fail("datetime!(2020-01-01 0:00 +26)", "invalid component: hour was 26", "26"),
    fail("utc_datetime!(2020-01-01 12 am:00)", "unexpected token: :", ":"),
];
