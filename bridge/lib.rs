#![doc = include_str!("doc/crate.md")]

// The macros are written in C++ (`src/`, built by `build.rs`); this crate only carries the
// tokens across. Each invocation encodes its input trees into one buffer (the layout is
// documented in `src/proc_macro/token_encoding.hpp`), makes one call to `morvel_macros_expand`,
// and decodes the returned buffer into the `TokenStream` that replaces the invocation.
// Input spans stay here, in a table the C++ side refers to by index; an output span is one of
// them, the call site, the mixed site, or the mixed site located at one of them. Idents and
// literals cross as the compiler's text of them; a group crosses with the compiler's text of
// it only at the top level or inside invisible groups there (the wrapping of `macro_rules!`
// fragments, which the core reads as the trees they hold), because the core quotes nothing
// else in its messages ("unexpected token: ...") and never looks into another group. Groups
// nested past a bound cross without their contents, which keeps the recursion on both sides
// short; the core reports them. Output literals come back as values where they can
// (integers, strings, byte strings), for the typed constructors.

use std::ffi::c_void;
use std::fmt::{self, Display};
use std::ptr;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// A date: a calendar date, an ordinal date or an ISO week date, as a `morvel::Date`.
///
/// ```text
/// date := [ sign ] year "-" ( month "-" day | ordinal | "W" week "-" weekday )
/// sign := "+" | "-"
/// ```
///
/// - `year` is -9999 to 9999, numbered astronomically: year 0 is 1 BC, year -1 is 2 BC.
/// - `month` is 1 to 12 and `day` 1 to the length of that month; `ordinal` is the day of the
///   year, 1 to 365 or 366.
/// - `week` is an ISO week, 1 to 52 or 53 (as many as the year has), and `weekday` 1
///   (Monday) to 7 (Sunday). `W` and the week are separate tokens: `W 05`, not `W05`. A week
///   date can fall into the year before or after the one written.
/// - The form is chosen by tokens, never by how many digits a number has: after the first
///   `-`, `W` starts a week date, a number followed by `-` is a month, and a number without is
///   an ordinal. So `2020-12` is the twelfth day of 2020, not December.
///
/// # Examples
///
/// ```
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// use morvel::Date;
/// use morvel_macros::date;
///
/// const LEAP_DAY: Date = date!(2020-02-29);
/// assert_eq!(LEAP_DAY, date!(2020-060));
/// assert_eq!(date!(2020-W 01-1), date!(2019-12-30));
/// assert_eq!(date!(2020-12), date!(2020-01-12));
/// assert_eq!(date!(-0044-03-15), date!(-44-3-15));
/// # }
/// ```
///
/// # Errors
///
/// | input | message | reported at |
/// |---|---|---|
/// | `date!(2021-02-29)` | "invalid component: day was 29" | `29` |
/// | `date!(2020-13-01)` | "invalid component: month was 13" | `13` |
/// | `date!(2021-366)` | "invalid component: ordinal was 366" | `366` |
/// | `date!(2021-W 53-1)` | "invalid component: week was 53" | `W 53` |
/// | `date!(2020-W 01-8)` | "invalid component: day was 8" | `8` |
/// | `date!(10000-01-01)` | "invalid component: year was 10000" | `10000` |
/// | `date!(2020-W05-5)` | "unexpected token: W05" | `W05` |
/// | `date!(2020)` | "unexpected end of input" | the invocation |
/// | `date!(2020-01-01 x)` | "unexpected token: x" | `x` |
///
/// ```compile_fail
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// // error: invalid component: day was 29
/// let day = morvel_macros::date!(2021-02-29);
/// # }
/// ```
#[proc_macro]
pub fn date(input: TokenStream) -> TokenStream {
    expand(DATE, input)
}

/// A date and a rede, and maybe an offset: a `morvel::PrimitiveDateRede`, or with an offset
/// the `morvel::OffsetDateRede` that its `assume_offset` makes.
///
/// ```text
/// datetime := date rede [ offset ]
/// ```
///
/// The three parts are written as for [`date!`], [`rede!`] and [`offset!`], one after the
/// other with nothing between them: `2020-01-01 0:00`, `2020-01-01 12:30:45.5 pm -5:30`,
/// `2020-W 01-1 0:00 UTC`.
///
/// # Examples
///
/// ```
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// use morvel::{OffsetDateRede, PrimitiveDateRede};
/// use morvel_macros::{date, datetime, offset, rede};
///
/// const NEW_YEAR: PrimitiveDateRede = datetime!(2020-01-01 0:00);
/// assert_eq!(NEW_YEAR, PrimitiveDateRede::new(date!(2020-01-01), rede!(0:00)));
///
/// let launch: OffsetDateRede = datetime!(2020-01-01 12:30 pm +1);
/// assert_eq!(launch, datetime!(2020-01-01 12:30 pm).assume_offset(offset!(+1)));
/// assert_eq!(datetime!(2020-001 0:00 UTC), datetime!(2020-01-01 0:00 +0));
/// # }
/// ```
///
/// # Errors
///
/// Those of [`date!`], [`rede!`] and [`offset!`], for the part that is wrong, and:
///
/// | input | message | reported at |
/// |---|---|---|
/// | `datetime!(2020-01-01)` | "unexpected end of input" | the invocation |
/// | `datetime!(2020-01-01 0:00 +)` | "unexpected end of input" | the invocation |
/// | `datetime!(2020-01-01 0:00 UTC x)` | "unexpected token: x" | `x` |
///
/// ```compile_fail
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// // error: invalid component: hour was 24
/// let stamp = morvel_macros::datetime!(2020-01-01 24:00);
/// # }
/// ```
#[proc_macro]
pub fn datetime(input: TokenStream) -> TokenStream {
    expand(DATETIME, input)
}

/// A date and a rede in UTC: a `morvel::UtcDateRede`.
///
/// ```text
/// utc_datetime := date rede
/// ```
///
/// The parts are written as for [`date!`] and [`rede!`]; no offset is written, as the value
/// is in UTC.
///
/// # Examples
///
/// ```
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// use morvel::UtcDateRede;
/// use morvel_macros::{date, rede, utc_datetime};
///
/// const EPOCH: UtcDateRede = utc_datetime!(1970-01-01 0:00);
/// assert_eq!(EPOCH, UtcDateRede::new(date!(1970-01-01), rede!(12 am)));
/// # }
/// ```
///
/// # Errors
///
/// Those of [`date!`] and [`rede!`], for the part that is wrong, and:
///
/// | input | message | reported at |
/// |---|---|---|
/// | `utc_datetime!(2020-01-01)` | "unexpected end of input" | the invocation |
/// | `utc_datetime!(2020-01-01 0:00 UTC)` | "unexpected token: UTC" | `UTC` |
///
/// ```compile_fail
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// // error: unexpected token: +
/// let stamp = morvel_macros::utc_datetime!(2020-01-01 0:00 +1);
/// # }
/// ```
#[proc_macro]
pub fn utc_datetime(input: TokenStream) -> TokenStream {
    expand(UTC_DATETIME, input)
}

/// An offset from UTC: a `morvel::UtcOffset`.
///
/// ```text
/// offset := "UTC" | "utc" | sign hours [ ":" minutes [ ":" seconds ] ]
/// sign   := "+" | "-"
/// ```
///
/// - `hours` is 0 to 25, `minutes` and `seconds` 0 to 59; what is not written is 0.
/// - The sign is required, also for a zero offset (`+0` and `-0` are `UTC`), and applies to
///   every part: `-5:30` is five and a half hours behind UTC.
///
/// # Examples
///
/// ```
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// use morvel::UtcOffset;
/// use morvel_macros::offset;
///
/// const INDIA: UtcOffset = offset!(+5:30);
/// assert_eq!(INDIA, offset!(+05:30:00));
/// assert_eq!(offset!(UTC), offset!(-0));
/// assert_eq!(offset!(utc), offset!(+0:00));
/// # }
/// ```
///
/// # Errors
///
/// | input | message | reported at |
/// |---|---|---|
/// | `offset!(+26)` | "invalid component: hour was 26" | `26` |
/// | `offset!(+1:60)` | "invalid component: minute was 60" | `60` |
/// | `offset!(+1:00:60)` | "invalid component: second was 60" | `60` |
/// | `offset!(5)` | "unexpected token: 5" | `5` |
/// | `offset!(Utc)` | "unexpected token: Utc" | `Utc` |
/// | `offset!()` | "missing component: sign" | the invocation |
/// | `offset!(+1:)` | "unexpected end of input" | the invocation |
///
/// ```compile_fail
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// // error: unexpected token: 5
/// let zone = morvel_macros::offset!(5);
/// # }
/// ```
#[proc_macro]
pub fn offset(input: TokenStream) -> TokenStream {
    expand(OFFSET, input)
}

/// A rede, the time of a day: a `morvel::Rede`.
///
/// ```text
/// rede   := hour period | hour ":" minute [ ":" second ] [ period ]
/// period := "am" | "AM" | "pm" | "PM"
/// ```
///
/// - Without a period, `hour` is 0 to 23. With one, it is 1 to 12 on the 12-hour clock:
///   `12 am` is midnight and `12 pm` noon (an hour from 13 to 23 with `am` stays as written).
/// - `minute` is 0 to 59, and `second` 0 to 59 with an optional fraction, which gives the
///   nanoseconds: `30.5` is 30 seconds and 500,000,000 nanoseconds. Digits past the ninth
///   round to the nearest nanosecond, but never up to a whole second: `59.9999999999` gives
///   59 seconds and 999,999,999 nanoseconds.
///
/// # Examples
///
/// ```
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// use morvel::Rede;
/// use morvel_macros::rede;
///
/// const CLOSING: Rede = rede!(5:30 pm);
/// assert_eq!(CLOSING, rede!(17:30));
/// assert_eq!(rede!(12 am), rede!(0:00));
/// assert_eq!(rede!(12 PM), rede!(12:00:00));
/// assert_eq!(rede!(11:45:30.5 pm), rede!(23:45:30.500_000_000));
/// # }
/// ```
///
/// # Errors
///
/// | input | message | reported at |
/// |---|---|---|
/// | `rede!(24:00)` | "invalid component: hour was 24" | `24` |
/// | `rede!(13 pm)` | "invalid component: hour was 25" | `13 pm` |
/// | `rede!(0 am)` | "invalid component: hour was 0" | `0 am` |
/// | `rede!(0:60)` | "invalid component: minute was 60" | `60` |
/// | `rede!(0:00:60.5)` | "invalid component: second was 60.5" | `60.5` |
/// | `rede!(5 Pm)` | "unexpected token: Pm" | `Pm` |
/// | `rede!(5)` | "unexpected end of input" | the invocation |
///
/// ```compile_fail
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// // error: invalid component: minute was 60
/// let moment = morvel_macros::rede!(0:60);
/// # }
/// ```
#[proc_macro]
pub fn rede(input: TokenStream) -> TokenStream {
    expand(REDE, input)
}

/// A format description, compiled: a `&'static [morvel::format_description::BorrowedFormatItem]`.
///
/// ```text
/// format_description := [ "version" "=" ( "1" | "2" ) "," ] string
/// ```
///
/// The string is a string literal, a raw string or a byte string, written in the description
/// language of [the crate's reference](crate#format-descriptions): literal text and
/// bracketed components such as `[year]` or `[hour repr:12]`. Without a version it is read as
/// version 1; version 2 writes brackets and backslashes with escapes (`\[`, `\]`, `\\`)
/// instead of version 1's `[[`. Every item of the description becomes one element of the
/// slice, in order.
///
/// # Examples
///
/// ```
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// use morvel::format_description::modifier::{Day, Month};
/// use morvel::format_description::{BorrowedFormatItem, Component};
/// use morvel_macros::format_description;
///
/// const DAY_MONTH: &[BorrowedFormatItem<'_>] = format_description!("[day].[month]");
/// assert_eq!(
///     DAY_MONTH,
///     &[
///         BorrowedFormatItem::Component(Component::Day(Day::default())),
///         BorrowedFormatItem::Literal(b"."),
///         BorrowedFormatItem::Component(Component::Month(Month::default())),
///     ]
/// );
/// assert_eq!(format_description!(version = 2, r"\[[day]"), format_description!("[[[day]"));
/// # }
/// ```
///
/// # Errors
///
/// An error in the description itself is reported at the whole string literal; the
/// [reference](crate#errors-in-a-description) lists the messages. Around the string:
///
/// | input | message | reported at |
/// |---|---|---|
/// | `format_description!()` | "expected string literal" | the invocation |
/// | `format_description!(42)` | "expected string literal" | `42` |
/// | `format_description!("x",)` | "unexpected token: ," | `,` |
/// | `format_description!(version 2, "x")` | "expected `=`" | `2` |
/// | `format_description!(version = x, "x")` | "expected 1 or 2" | `x` |
/// | `format_description!(version = 3, "x")` | "invalid format description version" | `3` |
/// | `format_description!(version = 2 "x")` | "unexpected token: \"x\"" | `"x"` |
///
/// ```compile_fail
/// # extern crate self as morvel;
/// # include!(concat!(env!("CARGO_MANIFEST_DIR"), "/bridge/doc/runtime.rs"));
/// # fn main() {
/// // error: invalid format description version
/// let items = morvel_macros::format_description!(version = 3, "[year]");
/// # }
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

// Tree kinds of the encoding: the low four bits of a tag.
const GROUP: u8 = 0; // + delimiter
const IDENT: u8 = 4;
const PUNCT_JOINT: u8 = 5;
const PUNCT_ALONE: u8 = 6;
const LITERAL: u8 = 7;
const STRING: u8 = 8;
const BYTE_STRING: u8 = 9;
const INTEGER_1: u8 = 10;
const INTEGER_2: u8 = 11;
const INTEGER_4: u8 = 12;
const INTEGER_8: u8 = 13;
// A group nested too deeply to send its contents: nothing follows its tag.
const TOO_DEEP_GROUP: u8 = 14;
const KIND: u8 = 0x0F;

// Where a tree's span is: bits 4 and 5 of its tag.
const CALL_SITE: u8 = 0x00;
const MIXED_SITE: u8 = 0x10;
// The entry of the span table after the previous one named in the buffer.
const FOLLOWING_INPUT_SPAN: u8 = 0x20;
// The entry whose u32 index follows the tag.
const INDEXED_INPUT_SPAN: u8 = 0x30;
const SPAN_CLASS: u8 = 0x30;
// Bit 6 of a group's tag: its text follows the tag.
const WITH_TEXT: u8 = 0x40;
// Bit 7 of a tag with an input span: mixed-site hygiene at that span's place.
const MIXED_SITE_AT: u8 = 0x80;

// Groups inside this many others are sent as `TOO_DEEP_GROUP`, so that the recursion of
// both sides stays far from the end of the stack; the core reports such a group as an error.
const MAX_NESTING: u32 = 1024;

// A count or length of 255 or more is this byte, then the u32 value.
const LONG: u8 = 255;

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
        // (`from_raw_parts` would check the same pointer again, in unoptimised code.)
        unsafe { &*ptr::slice_from_raw_parts(self.data, self.len) }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: `self` was filled by `morvel_macros_expand` (or is still empty).
        unsafe { morvel_macros_free(self) }
    }
}

// This code runs unoptimised in a user's debug build, where every call, every slice method
// and every iterator adapter costs: it reads and writes bytes by index, in plain loops and
// matches, and leaves all the work it can to the optimised C++ side. Positions and counts
// advance with `wrapping_add`, which such a build does not check for overflow as it does `+`:
// they stay within a buffer's length, far from `usize::MAX`, and every index is still
// bounds-checked.
fn expand(macro_index: u32, input: TokenStream) -> TokenStream {
    let mut encoder = Encoder {
        bytes: Box::new([0; 64]),
        at: 0,
        spans: Spans { first: [None; FIRST_SPANS], rest: Vec::new(), len: 0 },
    };
    encoder.trees(input, 0, true);
    let mut output = Output { data: ptr::null(), len: 0, owner: ptr::null_mut() };
    // SAFETY: the input buffer outlives the call, and `output` is a valid place to fill.
    let status = unsafe {
        morvel_macros_expand(macro_index, encoder.bytes.as_ptr(), encoder.at, &mut output)
    };
    if status != STATUS_OK {
        // An internal error of the core (or a fault of this glue): the compiler reports the
        // expansion as failed, with the core's text.
        panic!("{}", String::from_utf8_lossy(output.bytes()));
    }
    let mut decoder = Decoder {
        bytes: output.bytes(),
        at: 0,
        input_spans: &encoder.spans,
        next_input_span: 0,
        call_site: Span::call_site(),
        mixed_site: Span::mixed_site(),
    };
    let stream = decoder.stream();
    assert!(decoder.at == decoder.bytes.len(), "morvel_macros: bytes follow the output stream");
    stream
}

// Writes every tree with the following input span, so that `spans` ends up as the table
// the output refers to.
struct Encoder {
    // The encoding is `bytes[..at]`. The buffer is a boxed slice, whose indexing is built into
    // the language, and each tree makes room for its fixed part first, so that its bytes are
    // plain stores rather than calls of `Vec::push`.
    bytes: Box<[u8]>,
    at: usize,
    spans: Spans,
}

// The most a tree writes before its text or its trees: a tag and a long count.
const TREE_ROOM: usize = 6;

impl Encoder {
    // trees := count, count x tree, of a stream inside `depth` groups. The core quotes only
    // top-level trees in its messages, and reads the trees of an invisible group as if they
    // stood in its place, so the `quoted` trees, which need the compiler's own text of a group,
    // are those at the top level or in invisible groups there.
    fn trees(&mut self, stream: TokenStream, depth: u32, quoted: bool) {
        // Patched once the trees are counted; five bytes keep room for a long count.
        self.room(TREE_ROOM);
        let count_at = self.at;
        self.bytes[count_at] = LONG;
        self.at = count_at.wrapping_add(5);
        let mut count: u32 = 0;
        for tree in stream {
            self.room(TREE_ROOM);
            let at = self.at;
            match tree {
                TokenTree::Punct(punct) => {
                    self.spans.push(punct.span());
                    let kind = match punct.spacing() {
                        Spacing::Joint => PUNCT_JOINT,
                        Spacing::Alone => PUNCT_ALONE,
                    };
                    self.bytes[at] = kind | FOLLOWING_INPUT_SPAN;
                    self.bytes[at.wrapping_add(1)] = punct.as_char() as u8;
                    self.at = at.wrapping_add(2);
                }
                TokenTree::Literal(literal) => {
                    self.spans.push(literal.span());
                    self.bytes[at] = LITERAL | FOLLOWING_INPUT_SPAN;
                    self.at = at.wrapping_add(1);
                    self.display(&literal);
                }
                TokenTree::Ident(ident) => {
                    self.spans.push(ident.span());
                    self.bytes[at] = IDENT | FOLLOWING_INPUT_SPAN;
                    self.at = at.wrapping_add(1);
                    self.display(&ident);
                }
                TokenTree::Group(group) => {
                    self.spans.push(group.span());
                    self.at = at.wrapping_add(1);
                    if depth == MAX_NESTING {
                        self.bytes[at] = TOO_DEEP_GROUP | FOLLOWING_INPUT_SPAN;
                    } else {
                        let delimiter = match group.delimiter() {
                            Delimiter::Parenthesis => 0,
                            Delimiter::Brace => 1,
                            Delimiter::Bracket => 2,
                            Delimiter::None => 3,
                        };
                        let invisible = delimiter == 3;
                        if quoted && !invisible {
                            self.bytes[at] = GROUP | delimiter | FOLLOWING_INPUT_SPAN | WITH_TEXT;
                            self.display(&group);
                        } else {
                            self.bytes[at] = GROUP | delimiter | FOLLOWING_INPUT_SPAN;
                        }
                        self.trees(group.stream(), depth.wrapping_add(1), quoted && invisible);
                    }
                }
            }
            count = count.wrapping_add(1);
        }
        self.bytes[count_at.wrapping_add(1)] = count as u8;
        self.bytes[count_at.wrapping_add(2)] = (count >> 8) as u8;
        self.bytes[count_at.wrapping_add(3)] = (count >> 16) as u8;
        self.bytes[count_at.wrapping_add(4)] = (count >> 24) as u8;
    }

    // text := length, length bytes: the compiler's text of `tree`, formatted straight into the
    // buffer rather than into a `String` of its own. The caller made room for the length.
    fn display<T: Display>(&mut self, tree: &T) {
        let at = self.at;
        self.at = at.wrapping_add(1);
        // `fmt::write` itself rather than `write!`, whose `write_fmt` adds two calls.
        let _ = fmt::write(&mut Bytes(self), format_args!("{tree}"));
        let len = self.at.wrapping_sub(at).wrapping_sub(1);
        if len < LONG as usize {
            self.bytes[at] = len as u8;
        } else {
            assert!(len <= u32::MAX as usize, "morvel_macros: token text too long");
            self.room(4);
            self.bytes.copy_within(at + 1..self.at, at + 5);
            self.at += 4;
            self.bytes[at..at + 5].copy_from_slice(&[
                LONG,
                len as u8,
                (len >> 8) as u8,
                (len >> 16) as u8,
                (len >> 24) as u8,
            ]);
        }
    }

    #[inline(always)]
    fn room(&mut self, len: usize) {
        if self.bytes.len().wrapping_sub(self.at) < len {
            self.grow(len);
        }
    }

    #[cold]
    fn grow(&mut self, len: usize) {
        let mut bigger = vec![0; (self.at + len).max(2 * self.bytes.len())].into_boxed_slice();
        bigger[..self.at].copy_from_slice(&self.bytes[..self.at]);
        self.bytes = bigger;
    }
}

// Inputs of up to this many trees keep their spans in place, without an allocation.
const FIRST_SPANS: usize = 32;

/// The table of input spans, in the order the encoder met their trees.
struct Spans {
    first: [Option<Span>; FIRST_SPANS],
    rest: Vec<Span>,
    len: usize,
}

impl Spans {
    #[inline(always)]
    fn push(&mut self, span: Span) {
        let len = self.len;
        if len < FIRST_SPANS {
            self.first[len] = Some(span);
        } else {
            self.rest.push(span);
        }
        self.len = len.wrapping_add(1);
    }

    fn get(&self, index: usize) -> Span {
        let span = if index < FIRST_SPANS {
            self.first[index]
        } else {
            self.rest.get(index - FIRST_SPANS).copied()
        };
        match span {
            Some(span) => span,
            None => panic!("morvel_macros: no input span {index}"),
        }
    }
}

/// The encoder's buffer as a place to format into.
struct Bytes<'a>(&'a mut Encoder);

impl fmt::Write for Bytes<'_> {
    // Byte by byte, which beats `copy_from_slice` and its checks for texts this short.
    fn write_str(&mut self, text: &str) -> fmt::Result {
        let bytes = text.as_bytes();
        let encoder = &mut *self.0;
        encoder.room(bytes.len());
        let at = encoder.at;
        let mut i = 0;
        while i < bytes.len() {
            encoder.bytes[at.wrapping_add(i)] = bytes[i];
            i = i.wrapping_add(1);
        }
        encoder.at = at.wrapping_add(i);
        Ok(())
    }
}

// Reads what the C++ side wrote; a read past the end is a fault of the core, and panics.
struct Decoder<'a> {
    bytes: &'a [u8],
    at: usize,
    input_spans: &'a Spans,
    next_input_span: usize,
    call_site: Span,
    mixed_site: Span,
}

/// The trees of one stream, handed to the compiler's `TokenStream` as they are decoded.
struct Trees<'d, 'a> {
    decoder: &'d mut Decoder<'a>,
    remaining: usize,
}

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        if self.remaining == 0 {
            return None;
        }
        self.remaining -= 1;
        Some(self.decoder.tree())
    }

    // Exact, so that the compiler's stream allocates once.
    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.remaining, Some(self.remaining))
    }

    // The compiler's stream collects with `for_each`: one loop here instead of a call of
    // `next` and an `Option` per tree, and no adapter around the compiler's closure.
    fn for_each<F: FnMut(TokenTree)>(self, mut f: F) {
        let mut remaining = self.remaining;
        while remaining != 0 {
            remaining = remaining.wrapping_sub(1);
            f(self.decoder.tree());
        }
    }
}

impl<'a> Decoder<'a> {
    // trees := count, count x tree
    fn stream(&mut self) -> TokenStream {
        let remaining = self.len();
        TokenStream::from_iter(Trees { decoder: self, remaining })
    }

    // Punctuation, groups and literals are made at the call site; only another span is set.
    #[inline(always)]
    fn tree(&mut self) -> TokenTree {
        let tag = self.byte();
        // Punctuation at the call site, the commonest tree of an expansion, first.
        if tag == PUNCT_ALONE {
            return TokenTree::Punct(Punct::new(self.byte() as char, Spacing::Alone));
        }
        if tag == PUNCT_JOINT {
            return TokenTree::Punct(Punct::new(self.byte() as char, Spacing::Joint));
        }
        let class = tag & SPAN_CLASS;
        let mut span = self.span(class);
        if tag & MIXED_SITE_AT != 0 {
            span = self.mixed_site.located_at(span);
        }
        let kind = tag & KIND;
        if kind == IDENT {
            let text = self.text();
            let bytes = text.as_bytes();
            if bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#' {
                return TokenTree::Ident(Ident::new_raw(&text[2..], span));
            }
            return TokenTree::Ident(Ident::new(text, span));
        }
        if kind < IDENT {
            if tag & WITH_TEXT != 0 {
                // A host text only matters for messages inside the core; the compiler
                // prints groups itself.
                self.raw();
            }
            let delimiter = match kind {
                0 => Delimiter::Parenthesis,
                1 => Delimiter::Brace,
                2 => Delimiter::Bracket,
                _ => Delimiter::None,
            };
            let mut group = Group::new(delimiter, self.stream());
            if class != CALL_SITE {
                group.set_span(span);
            }
            return TokenTree::Group(group);
        }
        if kind == PUNCT_ALONE || kind == PUNCT_JOINT {
            let spacing = if kind == PUNCT_ALONE { Spacing::Alone } else { Spacing::Joint };
            let mut punct = Punct::new(self.byte() as char, spacing);
            punct.set_span(span);
            return TokenTree::Punct(punct);
        }
        let mut literal = match kind {
            INTEGER_1 => Literal::i64_unsuffixed(self.byte() as i8 as i64),
            INTEGER_2 => Literal::i64_unsuffixed(self.u16() as i16 as i64),
            INTEGER_4 => Literal::i64_unsuffixed(self.u32() as i32 as i64),
            INTEGER_8 => {
                let low = self.u32() as u64;
                Literal::i64_unsuffixed((low | (self.u32() as u64) << 32) as i64)
            }
            STRING => Literal::string(self.text()),
            BYTE_STRING => Literal::byte_string(self.raw()),
            LITERAL => {
                let text = self.text();
                match text.parse() {
                    Ok(literal) => literal,
                    Err(_) => panic!("morvel_macros: the core made an invalid literal `{text}`"),
                }
            }
            _ => panic!("morvel_macros: unknown tree kind {kind}"),
        };
        if class != CALL_SITE {
            literal.set_span(span);
        }
        TokenTree::Literal(literal)
    }

    #[inline(always)]
    fn span(&mut self, class: u8) -> Span {
        if class == CALL_SITE {
            return self.call_site;
        }
        if class == MIXED_SITE {
            return self.mixed_site;
        }
        let index =
            if class == INDEXED_INPUT_SPAN { self.u32() as usize } else { self.next_input_span };
        self.next_input_span = index + 1;
        self.input_spans.get(index)
    }

    // text := length, length bytes
    #[inline(always)]
    fn raw(&mut self) -> &'a [u8] {
        let len = self.len();
        let start = self.at;
        let end = start.wrapping_add(len);
        self.at = end;
        &self.bytes[start..end]
    }

    // The core checks every text it writes, but a byte string's, to be UTF-8 before it writes
    // it (`TokenEncoder` in src/proc_macro/token_encoder.cpp), so it is not checked again here,
    // where the check would run unoptimised for every identifier and literal.
    fn text(&mut self) -> &'a str {
        let bytes = self.raw();
        // SAFETY: the encoding guarantees these bytes are UTF-8
        // (src/proc_macro/token_encoding.hpp).
        unsafe { std::str::from_utf8_unchecked(bytes) }
    }

    // A count or length: one byte, or `LONG` and a u32.
    #[inline(always)]
    fn len(&mut self) -> usize {
        let byte = self.byte();
        if byte != LONG {
            return byte as usize;
        }
        self.u32() as usize
    }

    #[inline(always)]
    fn byte(&mut self) -> u8 {
        let at = self.at;
        self.at = at.wrapping_add(1);
        self.bytes[at]
    }

    fn u16(&mut self) -> u16 {
        let (b, at) = (self.bytes, self.at);
        self.at = at + 2;
        b[at] as u16 | (b[at + 1] as u16) << 8
    }

    fn u32(&mut self) -> u32 {
        let (b, at) = (self.bytes, self.at);
        self.at = at + 4;
        b[at] as u32 | (b[at + 1] as u32) << 8 | (b[at + 2] as u32) << 16 | (b[at + 3] as u32) << 24
    }
}
