//! The failing invocations, each with the message rustc must report and the source text the
//! error must cover. An error without a span of its own covers the whole invocation.

pub struct Case {
    pub invocation: &'static str,
    /// The error the compiler reports itself before the macro's, with the text it covers.
    pub compiler_error: Option<(&'static str, &'static str)>,
    pub message: &'static str,
    pub covered: &'static str,
}

const fn fail(invocation: &'static str, message: &'static str, covered: &'static str) -> Case {
    Case { invocation, compiler_error: None, message, covered }
}

/// A literal the compiler rejects with `compiler_error` but still hands to the macro, which
/// then reports an error of its own, never a panic.
const fn fail_after(
    compiler_error: (&'static str, &'static str),
    invocation: &'static str,
    message: &'static str,
    covered: &'static str,
) -> Case {
    Case { invocation, compiler_error: Some(compiler_error), message, covered }
}

#[rustfmt::skip]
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
    // The version argument and the string literal.
    fail("format_description!()", "expected string literal", "format_description!()"),
    fail("format_description!(version)", "expected `=`", "format_description!(version)"),
    fail(r#"format_description!(version 2, "x")"#, "expected `=`", "2"),
    fail("format_description!(version =)", "expected 1 or 2", "format_description!(version =)"),
    fail(r#"format_description!(version = x, "x")"#, "expected 1 or 2", "x"),
    fail(r#"format_description!(version == 2, "x")"#, "expected 1 or 2", "="),
    fail(r#"format_description!(version = 3, "x")"#, "invalid format description version", "3"),
    fail(r#"format_description!(version = 2u8, "x")"#, "invalid format description version", "2u8"),
    fail(r#"format_description!(version = 2 "x")"#, r#"unexpected token: "x""#, r#""x""#),
    fail("format_description!(version = 2,)", "expected string literal", "format_description!(version = 2,)"),
    fail(r#"format_description!("x",)"#, "unexpected token: ,", ","),
    fail(r#"format_description!(versions = 1, "x")"#, "unexpected token: =", "="),
    fail("format_description!(1)", "expected string literal", "1"),
    fail("format_description!('x')", "expected string literal", "'x'"),
    fail("format_description!([x])", "expected string literal", "[x]"),
    // Description errors: at the whole string literal, whatever byte they concern.
    fail(r#"format_description!("[foo]")"#, "invalid component", r#""[foo]""#),
    fail(r#"format_description!("x [year")"#, "unclosed bracket", r#""x [year""#),
    fail(r#"format_description!("[]")"#, "expected component name", r#""[]""#),
    fail(r#"format_description!("[optional]")"#, "expected whitespace after `optional`", r#""[optional]""#),
    fail(r#"format_description!("[first]")"#, "expected whitespace after `first`", r#""[first]""#),
    fail(r#"format_description!("[optional ]")"#, "expected opening bracket", r#""[optional ]""#),
    fail(r#"format_description!("[year padding]")"#, "modifier must be of the form `key:value`", r#""[year padding]""#),
    fail(r#"format_description!("[year :zero]")"#, "expected modifier key", r#""[year :zero]""#),
    fail(r#"format_description!("[year padding:]")"#, "expected modifier value", r#""[year padding:]""#),
    fail(r#"format_description!("[day repr:full]")"#, "invalid modifier key", r#""[day repr:full]""#),
    fail(r#"format_description!("[hour repr:long]")"#, "invalid modifier value", r#""[hour repr:long]""#),
    fail(r#"format_description!("[ignore]")"#, "missing required modifier", r#""[ignore]""#),
    fail(r#"format_description!("[ignore count:0]")"#, "invalid modifier value", r#""[ignore count:0]""#),
    fail(r#"format_description!("[foo][year")"#, "invalid component", r#""[foo][year""#),
    fail(r#"format_description!(version = 2, "\\a")"#, "invalid escape sequence", r#""\\a""#),
    fail(r#"format_description!(version = 2, "x\\")"#, "unexpected end of input", r#""x\\""#),
    fail(r#"format_description!(version = 2, "[[year]")"#, "expected component name", r#""[[year]""#),
    fail(r#"format_description!(b"[foo]")"#, "invalid component", r#"b"[foo]""#),
    fail(r##"format_description!(r#"[foo]"#)"##, "invalid component", r##"r#"[foo]"#"##),
    // Escapes the compiler rejects, and still hands over: one error more, at the literal.
    fail_after(("unknown character escape: `q`", "q"), r#"format_description!("\q")"#, "invalid escape in string literal", r#""\q""#),
    fail_after(("invalid unicode character escape", r"\u{110000}"), r#"format_description!("\u{110000}")"#, "invalid escape in string literal", r#""\u{110000}""#),
    fail_after(("invalid unicode character escape", r"\u{D800}"), r#"format_description!("[year]\u{D800}")"#, "invalid escape in string literal", r#""[year]\u{D800}""#),
    fail_after(("out of range hex escape", r"\x80"), r#"format_description!("\x80")"#, "invalid escape in string literal", r#""\x80""#),
    fail_after(("invalid character in numeric character escape: `Z`", "Z"), r#"format_description!(b"\xZZ")"#, "invalid escape in string literal", r#"b"\xZZ""#),
    fail_after(("unicode escape in byte string", r"\u{41}"), r#"format_description!(version = 2, b"\u{41}")"#, "invalid escape in string literal", r#"b"\u{41}""#),
    // Through `macro_rules!` fragments, which the compiler wraps in invisible groups: the
    // trees inside are read, and reported, as if written in place.
    fail("{ macro_rules! m { ($e:expr) => { date!($e) } } m!(2021-02-29) }", "invalid component: day was 29", "29"),
    fail("{ macro_rules! m { ($y:literal, $d:literal) => { date!($y-02-$d) } } m!(2021, 29) }", "invalid component: day was 29", "29"),
    fail("{ macro_rules! m { ($e:expr) => { date!(2020-01-01 $e) } } m!((a,b)) }", "unexpected token: (a,b)", "(a,b)"),
    fail("{ macro_rules! m { ($e:expr) => { rede!($e) } } m!(x) }", "unexpected token: x", "x"),
    fail(r#"{ macro_rules! m { ($v:literal) => { format_description!(version = $v, "x") } } m!(3) }"#, "invalid format description version", "3"),
    fail(r#"{ macro_rules! m { ($s:expr) => { format_description!($s) } } m!("[foo]") }"#, "invalid component", r#""[foo]""#),
    fail("{ macro_rules! m { ($s:expr) => { format_description!($s) } } m!(1 + 2) }", "unexpected token: +", "+"),
    // Every punctuation character the compiler hands over as one tree, through the bridge;
    // a lifetime's quote is spanned with its name.
    fail("date!(2020-01-01 ~)", "unexpected token: ~", "~"),
    fail("date!(2020-01-01 !)", "unexpected token: !", "!"),
    fail("date!(2020-01-01 @)", "unexpected token: @", "@"),
    fail("date!(2020-01-01 #)", "unexpected token: #", "#"),
    fail("date!(2020-01-01 $)", "unexpected token: $", "$"),
    fail("date!(2020-01-01 %)", "unexpected token: %", "%"),
    fail("date!(2020-01-01 ^)", "unexpected token: ^", "^"),
    fail("date!(2020-01-01 &)", "unexpected token: &", "&"),
    fail("date!(2020-01-01 *)", "unexpected token: *", "*"),
    fail("date!(2020-01-01 -)", "unexpected token: -", "-"),
    fail("date!(2020-01-01 +)", "unexpected token: +", "+"),
    fail("date!(2020-01-01 =)", "unexpected token: =", "="),
    fail("date!(2020-01-01 |)", "unexpected token: |", "|"),
    fail("date!(2020-01-01 ;)", "unexpected token: ;", ";"),
    fail("date!(2020-01-01 :)", "unexpected token: :", ":"),
    fail("date!(2020-01-01 ,)", "unexpected token: ,", ","),
    fail("date!(2020-01-01 .)", "unexpected token: .", "."),
    fail("date!(2020-01-01 /)", "unexpected token: /", "/"),
    fail("date!(2020-01-01 <)", "unexpected token: <", "<"),
    fail("date!(2020-01-01 >)", "unexpected token: >", ">"),
    fail("date!(2020-01-01 ?)", "unexpected token: ?", "?"),
    fail("date!(2020-01-01 'a)", "unexpected token: '", "'a"),
    // The first character of an operator, which the compiler hands over as joint punctuation.
    fail("date!(2020-01-01 ->)", "unexpected token: -", "-"),
    fail("date!(2020-01-01 ::)", "unexpected token: :", ":"),
];

/// Cases too long to write out: texts around the encoding's one-byte length limit (254 to 256
/// bytes of compiler text: an identifier, a string literal, and a message that quotes them),
/// and groups nested deeper than the encoding carries.
pub fn generated_cases() -> Vec<Case> {
    let mut cases = Vec::new();
    let mut add = |invocation: String, message: String, covered: String| {
        cases.push(Case {
            invocation: Box::leak(invocation.into_boxed_str()),
            compiler_error: None,
            message: Box::leak(message.into_boxed_str()),
            covered: Box::leak(covered.into_boxed_str()),
        });
    };
    for length in [254, 255, 256] {
        let ident = "x".repeat(length);
        add(format!("date!(2020-01-01 {ident})"), format!("unexpected token: {ident}"), ident);
        let literal = format!("\"{}\"", "y".repeat(length - 2));
        add(format!("date!({literal})"), format!("invalid component: year was {literal}"), literal);
    }
    // The group inside 1024 others is the one reported, whatever lies deeper; rustc accepts
    // 8,000 levels.
    for depth in [1025, 1100, 8000] {
        let nested = |levels: usize| format!("{}1{}", "(".repeat(levels), ")".repeat(levels));
        let too_deep = nested(depth - 1024);
        add(
            format!("date!({})", nested(depth)),
            "groups nested too deeply".to_owned(),
            too_deep.clone(),
        );
        add(
            format!(r#"format_description!({}, "[year]")"#, nested(depth)),
            "groups nested too deeply".to_owned(),
            too_deep,
        );
    }
    cases
}
