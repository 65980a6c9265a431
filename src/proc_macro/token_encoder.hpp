#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "src/proc_macro/encoding_tags.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros::proc_macro {

/// Writes the byte encoding of a token stream, tree by tree, into one block it sizes itself.
/// The trees come either as a finished `TokenStream` (`extend`) or one at a time as the core
/// emits them, groups opened and closed around their contents (`begin_group`, `end_group`),
/// so that an expansion can be encoded without first being built as a token stream.
class TokenEncoder {
 public:
  /// Opens the top-level stream.
  TokenEncoder();
  TokenEncoder(const TokenEncoder&) = delete;
  TokenEncoder& operator=(const TokenEncoder&) = delete;
  ~TokenEncoder() { delete[] out_; }

  /// Appends one tree, a group with everything in it: what `TokenStream::push` does for a
  /// stream.
  void push(const proc_macro::TokenTree& tree);
  // In line: identifiers and punctuation are most of what the literal macros write.
  void push(const proc_macro::Ident& ident) {
    ++open_[depth_ - 1].count;
    write(ident);
  }
  void push(const proc_macro::Punct& punct) {
    ++open_[depth_ - 1].count;
    write(punct);
  }
  void push(const proc_macro::Literal& literal);
  /// Appends the identifier `text` with the mixed-site span, written without an `Ident`
  /// being made: most of what the literal macros write is such identifiers.
  void push_static_ident(proc_macro::StaticText text) {
    ++open_[depth_ - 1].count;
    write_ident(text.view(), proc_macro::Span::mixed_site(), true);
  }
  /// Appends the unsuffixed integer literal of `value`, at the call site.
  void push_integer(std::int64_t value);
  /// Appends every tree of `stream`.
  void extend(const proc_macro::TokenStream& stream);

  /// Opens a group with call-site span; the trees appended until `end_group` are its
  /// contents.
  void begin_group(proc_macro::Delimiter delimiter);
  void end_group();

  /// Closes the top-level stream and gives the encoding up.
  Encoding finish() &&;

 private:
  // Groups opened by `begin_group` and not yet closed, at most; the core's literals nest a
  // handful deep.
  static constexpr std::size_t kMaxOpen = 32;

  // A stream whose trees are being counted: where its count goes, and the count so far.
  struct OpenStream {
    std::size_t count_at;
    std::uint32_t count;
  };

  void open_stream();
  void close_stream();
  // Write a tree without counting it: the public appenders count it in the open stream, a
  // tree of a finished stream is counted by the count written before it.
  void write(const proc_macro::TokenTree& tree);
  void write(const proc_macro::Group& group);
  void write(const proc_macro::Ident& ident) {
    write_ident(ident.text(), ident.span(), ident.has_ascii_text());
  }
  void write_ident(std::string_view text, proc_macro::Span span, bool known_ascii) {
    utf8_text(tag(room(kMaxTag + kMaxLength + text.size()), tags::kIdent, span), text, known_ascii);
  }
  void write(const proc_macro::Punct& punct) {
    const std::uint8_t kind =
        punct.spacing() == proc_macro::Spacing::Joint ? tags::kPunctJoint : tags::kPunctAlone;
    *tag(room(kMaxTag + 1), kind, punct.span()) = static_cast<std::uint8_t>(punct.as_char());
    ++size_;
  }
  void write(const proc_macro::Literal& literal);
  void counted_trees(const proc_macro::TokenStream& stream);

  void integer(std::int64_t value, proc_macro::Span span);
  void value(std::uint8_t kind, std::string_view value, proc_macro::Span span);
  // Bytes of a tag and its span index, and of a count or length, at most.
  static constexpr std::size_t kMaxTag = 5;
  static constexpr std::size_t kMaxLength = 5;

  // Writes a tag and its span index at `at`; returns where the tree's fields go.
  std::uint8_t* tag(std::uint8_t* at, std::uint8_t kind, proc_macro::Span span) {
    using namespace tags;
    if (span.is_call_site()) {
      *at = kind | kCallSite << kClassShift;
    } else if (span.is_mixed_site()) {
      *at = kind | kMixedSite << kClassShift;
    } else if (span.host_index() == next_host_) {
      *at = kind | kFollowingHost << kClassShift | (span.is_mixed_site_at() ? kMixedSiteAt : 0);
      ++next_host_;
    } else {
      return indexed_tag(at, kind, span);
    }
    ++size_;
    return at + 1;
  }
  std::uint8_t* indexed_tag(std::uint8_t* at, std::uint8_t kind, proc_macro::Span span);
  // count, length := u8 n for n < 255 | 255, u32 n
  std::uint8_t* length(std::uint8_t* at, std::size_t n) {
    if (n >= tags::kLong) return long_length(at, n);
    *at = static_cast<std::uint8_t>(n);
    ++size_;
    return at + 1;
  }
  std::uint8_t* long_length(std::uint8_t* at, std::size_t n);
  // Every text but a byte string's must be UTF-8: the bridge makes Rust strings of them without
  // checking again. A text known to be ASCII needs no check.
  void utf8_text(std::uint8_t* at, std::string_view text, bool known_ascii) {
    if (!known_ascii) check_utf8(text);
    this->text(at, text);
  }
  static void check_utf8(std::string_view text);
  // text := length, length bytes
  void text(std::uint8_t* at, std::string_view text) {
    at = length(at, text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }
  // Room for at least `n` more bytes at the end of what is written, which the caller fills
  // and counts in `size_`.
  std::uint8_t* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return out_ + size_;
  }
  void grow(std::size_t n);

  // From `new std::uint8_t[]`, owned (see `Encoding` for why not by a `std::unique_ptr`),
  // and not zeroed first: every byte up to `size_` is written before it is read.
  std::uint8_t* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  // The host span table entry that span class 2 names next.
  std::uint32_t next_host_ = 0;
  // The top-level stream and the groups opened in it.
  OpenStream open_[kMaxOpen + 1];
  std::size_t depth_ = 0;
};

}  // namespace morvel_macros::proc_macro
