//! Compile-time literals for the `morvel` date-and-rede library: `date!`, `datetime!`,
//! `utc_datetime!`, `offset!`, `rede!` and `format_description!`. Each macro checks its
//! literal completely while the program compiles and expands to a constant of a `morvel`
//! type, or to a `compile_error!` at the offending tokens.
//!
//! The macros are written in C++ (`src/`, built by `build.rs`); this crate only carries the
//! tokens across. Each invocation encodes its input trees into one buffer (the layout is
//! documented in `src/abi/token_encoding.hpp`), makes one call to `morvel_macros_expand`,
//! and decodes the returned buffer into the `TokenStream` that replaces the invocation.
//! Input spans stay here, in a table the C++ side refers to by index. Idents and literals
//! cross as the compiler's text of them; a group crosses with the compiler's text of it only
//! at the top level, because the core quotes nothing but top-level trees in its messages
//! ("unexpected token: ...") and never looks into a group.

use std::ffi::c_void;
use std::{ptr, slice};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// A calendar date (`2020-01-31`), an ordinal date (`2020-031`) or an ISO week date
/// (`2020-W 05-5`), optionally signed: a `::morvel::Date`.
///
/// ```
/// const LEAP_DAY: morvel::Date = morvel_macros::date!(2020-02-29);
/// ```
#[proc_macro]
pub fn date(input: TokenStream) -> TokenStream {
    expand(DATE, input)
}

/// A date and a rede, optionally followed by a UTC offset: a `::morvel::PrimitiveDateRede`,
/// or the offset-aware value `assume_offset` makes of it when an offset is written.
///
/// ```
/// let noon = morvel_macros::datetime!(2020-01-01 12:30 pm +1);
/// ```
#[proc_macro]
pub fn datetime(input: TokenStream) -> TokenStream {
    expand(DATETIME, input)
}

/// A date and a rede in UTC: a `::morvel::UtcDateRede`.
///
/// ```
/// let epoch = morvel_macros::utc_datetime!(1970-01-01 0:00);
/// ```
#[proc_macro]
pub fn utc_datetime(input: TokenStream) -> TokenStream {
    expand(UTC_DATETIME, input)
}

/// `UTC`, or a signed offset of hours with optional minutes and seconds (`-5:30`): a
/// `::morvel::UtcOffset`.
///
/// ```
/// let india = morvel_macros::offset!(+5:30);
/// ```
#[proc_macro]
pub fn offset(input: TokenStream) -> TokenStream {
    expand(OFFSET, input)
}

/// A rede of day with optional seconds, fraction and `am`/`pm` (`11:45:30.5 pm`): a
/// `::morvel::Rede`.
///
/// ```
/// let late = morvel_macros::rede!(11:45:30.5 pm);
/// ```
#[proc_macro]
pub fn rede(input: TokenStream) -> TokenStream {
    expand(REDE, input)
}

/// An optional `version = 1,` or `version = 2,` and a format description string: a
/// `&'static [::morvel::format_description::BorrowedFormatItem]`.
///
/// ```
/// let iso = morvel_macros::format_description!("[year]-[month]-[day]");
/// ```
#[proc_macro]
pub fn format_description(input: TokenStream) -> TokenStream {
    expand(FORMAT_DESCRIPTION, input)
}

// Indices into the C++ macro table, which lists the macros in this order.
const DATE: u32 = 0;
const DATETIME: u32 = 1;
const UTC_DATETIME: u32 = 2;
const OFFSET: u32 = 3;
const REDE: u32 = 4;
const FORMAT_DESCRIPTION: u32 = 5;

// The status of a call that produced an expansion; every other status carries a text.
const STATUS_OK: u32 = 0;

// Tree kinds of the encoding.
const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT: u8 = 2;
const LITERAL: u8 = 3;

// Encoded spans: 0 and 1 are reserved, entry i of the span table is 2 + i.
const CALL_SITE: u32 = 0;
const MIXED_SITE: u32 = 1;
const FIRST_INPUT_SPAN: u32 = 2;

/// Bytes the C++ side owns; released when dropped, also while a panic unwinds.
#[repr(C)]
struct Output {
    data: *const u8,
    len: usize,
    owner: *mut c_void,
}

extern "C" {
    fn morvel_macros_expand(
        macro_index: u32,
        input: *const u8,
        input_len: usize,
        output: *mut Output,
    ) -> u32;
    fn morvel_macros_free(output: *mut Output);
}

impl Output {
    fn bytes(&self) -> &[u8] {
        if self.data.is_null() {
            return &[];
        }
        // SAFETY: the C++ side filled `data` and `len` and keeps them alive until `drop`.
        unsafe { slice::from_raw_parts(self.data, self.len) }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: `self` was filled by `morvel_macros_expand` (or is still empty).
        unsafe { morvel_macros_free(self) }
    }
}

fn expand(macro_index: u32, input: TokenStream) -> TokenStream {
    let mut encoder = Encoder::default();
    encoder.stream(input, true);
    let mut output = Output { data: ptr::null(), len: 0, owner: ptr::null_mut() };
    // SAFETY: the input buffer outlives the call, and `output` is a valid place to fill.
    let status = unsafe {
        morvel_macros_expand(macro_index, encoder.bytes.as_ptr(), encoder.bytes.len(), &mut output)
    };
    if status != STATUS_OK {
        // An internal error of the core (or a fault of this glue): the compiler reports the
        // expansion as failed, with the core's text.
        panic!("{}", String::from_utf8_lossy(output.bytes()));
    }
    let mut decoder = Decoder {
        bytes: output.bytes(),
        input_spans: &encoder.spans,
        mixed_site: Span::mixed_site(),
    };
    let stream = decoder.stream();
    assert!(decoder.bytes.is_empty(), "morvel_macros: bytes follow the output stream");
    stream
}

#[derive(Default)]
struct Encoder {
    bytes: Vec<u8>,
    spans: Vec<Span>,
}

impl Encoder {
    // stream := u32 count, count x tree
    fn stream(&mut self, stream: TokenStream, top_level: bool) {
        let count_at = self.bytes.len();
        self.u32(0);
        let mut count: u32 = 0;
        for tree in stream {
            self.tree(tree, top_level);
            count += 1;
        }
        self.bytes[count_at..count_at + 4].copy_from_slice(&count.to_le_bytes());
    }

    fn tree(&mut self, tree: TokenTree, top_level: bool) {
        match tree {
            TokenTree::Group(group) => {
                self.bytes.push(GROUP);
                self.bytes.push(match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                });
                self.span(group.span());
                // The core quotes only top-level trees in its messages, so only they need
                // the compiler's own text of a group.
                if top_level {
                    self.bytes.push(1);
                    self.text(&group.to_string());
                } else {
                    self.bytes.push(0);
                }
                self.stream(group.stream(), false);
            }
            TokenTree::Ident(ident) => {
                self.bytes.push(IDENT);
                self.span(ident.span());
                self.text(&ident.to_string());
            }
            TokenTree::Punct(punct) => {
                self.bytes.push(PUNCT);
                self.bytes.push(punct.as_char() as u8);
                self.bytes.push(match punct.spacing() {
                    Spacing::Joint => 0,
                    Spacing::Alone => 1,
                });
                self.span(punct.span());
            }
            TokenTree::Literal(literal) => {
                self.bytes.push(LITERAL);
                self.span(literal.span());
                self.text(&literal.to_string());
            }
        }
    }

    fn span(&mut self, span: Span) {
        let index = u32::try_from(self.spans.len()).expect("morvel_macros: too many tokens");
        self.spans.push(span);
        self.u32(FIRST_INPUT_SPAN + index);
    }

    fn text(&mut self, text: &str) {
        self.u32(u32::try_from(text.len()).expect("morvel_macros: token text too long"));
        self.bytes.extend_from_slice(text.as_bytes());
    }

    fn u32(&mut self, value: u32) {
        self.bytes.extend_from_slice(&value.to_le_bytes());
    }
}

// Reads what the C++ side wrote; a read past the end is a fault of the core, and panics.
struct Decoder<'a> {
    bytes: &'a [u8],
    input_spans: &'a [Span],
    mixed_site: Span,
}

impl<'a> Decoder<'a> {
    fn stream(&mut self) -> TokenStream {
        let count = self.u32();
        (0..count).map(|_| self.tree()).collect()
    }

    fn tree(&mut self) -> TokenTree {
        match self.u8() {
            GROUP => {
                let delimiter = match self.u8() {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    other => panic!("morvel_macros: unknown delimiter {other}"),
                };
                let span = self.span();
                // A host text only matters for messages inside the core; the compiler
                // prints groups itself.
                if self.u8() == 1 {
                    self.text();
                }
                let mut group = Group::new(delimiter, self.stream());
                group.set_span(span);
                group.into()
            }
            IDENT => {
                let span = self.span();
                let text = self.text();
                match text.strip_prefix("r#") {
                    Some(raw) => Ident::new_raw(raw, span),
                    None => Ident::new(text, span),
                }
                .into()
            }
            PUNCT => {
                let ch = char::from(self.u8());
                let spacing = if self.u8() == 0 { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(self.span());
                punct.into()
            }
            LITERAL => {
                let span = self.span();
                let mut literal = literal(self.text());
                literal.set_span(span);
                literal.into()
            }
            other => panic!("morvel_macros: unknown tree kind {other}"),
        }
    }

    fn span(&mut self) -> Span {
        match self.u32() {
            CALL_SITE => Span::call_site(),
            MIXED_SITE => self.mixed_site,
            raw => self.input_spans[(raw - FIRST_INPUT_SPAN) as usize],
        }
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32() as usize;
        let (text, rest) = self.bytes.split_at(len);
        self.bytes = rest;
        std::str::from_utf8(text).expect("morvel_macros: token text is not UTF-8")
    }

    fn u8(&mut self) -> u8 {
        let (&byte, rest) = self.bytes.split_first().expect("morvel_macros: output ends early");
        self.bytes = rest;
        byte
    }

    fn u32(&mut self) -> u32 {
        let (bytes, rest) = self.bytes.split_at(4);
        self.bytes = rest;
        u32::from_le_bytes(bytes.try_into().unwrap())
    }
}

/// The compiler's literal with exactly the text the core wrote. Plain decimal integers, the
/// bulk of every expansion, are built directly; anything else goes through the compiler's
/// literal parser.
fn literal(text: &str) -> Literal {
    let digits = text.strip_prefix('-').unwrap_or(text);
    let negative = digits.len() != text.len();
    let canonical = digits.bytes().all(|b| b.is_ascii_digit())
        && (digits.starts_with(|c: char| matches!(c, '1'..='9')) || (digits == "0" && !negative));
    if canonical {
        if negative {
            if let Ok(value) = text.parse::<i64>() {
                return Literal::i64_unsuffixed(value);
            }
        } else if let Ok(value) = text.parse::<u64>() {
            return Literal::u64_unsuffixed(value);
        }
    }
    text.parse()
        .unwrap_or_else(|_| panic!("morvel_macros: the core made an invalid literal `{text}`"))
}
