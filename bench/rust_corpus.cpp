/*
 * Builds repeatable Rust text of a requested size by cycling through fixed snippets and slipping
 * macro calls in between them at even distances. `rust_file` decides which piece comes next and
 * gives it a number, and `append` copies the piece with that number in its names. No randomness is
 * involved, so equal arguments give equal text.
 */
#include "bench/rust_corpus.hpp"

#include <array>
#include <string_view>

namespace morvel_bench {
namespace {

// Pieces of everyday Rust; `@` is replaced by a number so that names differ.
constexpr std::array<std::string_view, 8> kItems = {
    R"rs(/// A record of the @th kind, with a doc comment that mentions `date!(2020-01-01)`.
#[derive(Debug, Clone, PartialEq)]
pub struct Record@<'a, T: Clone + 'a> {
    pub name: &'a str,
    pub values: Vec<T>,
    flags: u32, // bit flags: 0x1 = dirty, 0b10 = shared
}

)rs",
    R"rs(impl<'a, T: Clone + 'a> Record@<'a, T> {
    /// Builds a record; see also "rede!(12:00)" in the manual.
    pub fn new(name: &'a str) -> Self {
        Self { name, values: Vec::with_capacity(16), flags: 0o17 }
    }

    pub fn push(&mut self, value: T) -> &mut Self {
        self.values.push(value.clone());
        self.flags |= 1 << 3;
        self
    }
}

)rs",
    R"rs(fn parse_line@(line: &str) -> Result<(u64, f64), String> {
    let mut parts = line.split(',').map(|s| s.trim());
    let id = parts.next().ok_or_else(|| "missing id".to_string())?.parse::<u64>()
        .map_err(|e| format!("bad id {:?}: {}", line, e))?;
    let ratio: f64 = parts.next().unwrap_or("1.5e-3").parse().unwrap_or(2.5_f64);
    /* a block comment with /* a nested one */ and a quote " inside */
    Ok((id + 1_000_000u64, ratio * 0.5))
}

)rs",
    R"rs(const TABLE@: [u8; 8] = [b'a', b'\n', b'\x7f', 0xFF, 0, 1, 2, 3];
static GREETING@: &str = "hello, \"world\"\twith escapes \u{1F600} and \\ backslashes";
static RAW@: &str = r#"raw text with "quotes" and \no escapes"#;
static BYTES@: &[u8] = b"bytes\r\n\0";

)rs",
    R"rs(pub trait Visitor@ {
    type Output;
    fn visit(&mut self, node: &Node) -> Self::Output;
    fn finish(self) -> Option<Self::Output>
    where
        Self: Sized,
    {
        None
    }
}

)rs",
    R"rs(#[cfg(test)]
mod tests@ {
    use super::*;

    #[test]
    fn it_parses() {
        assert_eq!(parse_line@("7, 0.25"), Ok((1_000_007, 0.125)));
        let chars = ['x', '\'', '\\', '\u{e9}'];
        assert!(chars.iter().all(|c| c.len_utf8() >= 1), "chars: {chars:?}");
    }
}

)rs",
    R"rs(pub fn sum@<I>(items: I) -> i64
where
    I: IntoIterator<Item = i64>,
{
    let mut total = 0i64;
    for (index, item) in items.into_iter().enumerate() {
        if index % 2 == 0 && item > -10 { total += item } else { total -= item >> 1 }
    }
    match total { i64::MIN..=-1 => -1, 0 => 0, _ => total.min(1 << 40) }
}

)rs",
    R"rs(macro_rules! square@ {
    ($x:expr) => { $x * $x };
}

pub enum Shape@ { Circle { r: f32 }, Square(f32), Point }

pub fn area@(shape: &Shape@) -> f32 {
    match shape { Shape@::Circle { r } => 3.14159 * r * r, Shape@::Square(s) => square@!(*s), Shape@::Point => 0.0 }
}

)rs",
};

// Used in this order and then from the start again, so a file with two calls holds only the first
// two forms.
constexpr std::array<std::string_view, 4> kInvocations = {
    "pub const START@: ::morvel::Date = morvel_macros::date!(2020-01-31);\n\n",
    "pub const NOON@: ::morvel::Rede = rede!(12:00:00.5 pm);\n\n",
    "pub const WHEN@: ::morvel::OffsetDateRede = datetime!(2020-W 05-5 11:45 -5:30);\n\n",
    "pub const FORMAT@: &[BorrowedFormatItem<'_>] = format_description!(\"[year]-[month]-[day] "
    "[hour]:[minute]\");\n\n",
};

// Every `@` in one piece gets the same number, which keeps references within the piece consistent:
// with 7, both `enum Shape@` and `Shape@::Point` name `Shape7`. A piece therefore cannot contain
// an `@` that should survive.
void append(std::string& out, std::string_view piece, std::size_t number) {
  const std::string name = std::to_string(number);
  for (char c : piece) {
    if (c == '@') {
      out += name;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string rust_file(std::size_t bytes, std::size_t invocations, std::size_t seed) {
  std::string out = "//! Generated module " + std::to_string(seed) + ".\n\nuse std::fmt;\n\n";
  std::size_t piece = 0;
  // The zero case avoids a division by zero; no call is placed then, because `made < invocations`
  // is false from the start.
  const std::size_t every = invocations == 0 ? 0 : bytes / invocations;
  // Starting half a step in centres each call in its share of the file: 16384 bytes and 2 calls
  // give a step of 8192 and thresholds of 4096 and 12288.
  std::size_t next_invocation = every / 2;
  std::size_t made = 0;
  // Pieces are added whole, so the result can run past `bytes` by part of the last pass.
  while (out.size() < bytes) {
    // Seed 2 and piece 5 give 2005. Files with different seeds share no number as long as each has
    // at most 1000 pieces.
    const std::size_t number = seed * 1000 + piece;
    // At most one call is placed per pass and an item always follows it, so a small `bytes` with
    // many `invocations` can end with fewer calls than asked for.
    if (made < invocations && out.size() >= next_invocation) {
      append(out, kInvocations[made % kInvocations.size()], number);
      ++made;
      next_invocation += every;
    }
    append(out, kItems[piece % kItems.size()], number);
    ++piece;
  }
  return out;
}

}  // namespace morvel_bench
