#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "src/abi/expand.hpp"
#include "src/internal_error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_encoder.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros::abi {
namespace {

using proc_macro::decode;
using proc_macro::encode;
using proc_macro::Encoding;
using proc_macro::Group;
using proc_macro::Ident;
using proc_macro::kMaxNesting;
using proc_macro::Malformed;
using proc_macro::Span;
using proc_macro::TokenStream;
using proc_macro::TokenTree;

using Bytes = std::vector<std::uint8_t>;

// Little-endian, as the encoding writes span indexes, long lengths and integers.
Bytes u32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// A count or length: one byte below 255, else 255 and a u32.
Bytes n(std::uint32_t value) {
  if (value < 255) return {static_cast<std::uint8_t>(value)};
  return cat({{255}, u32(value)});
}

Bytes text(std::string_view text) {
  return cat({n(static_cast<std::uint32_t>(text.size())), Bytes(text.begin(), text.end())});
}

// Tags: the kind in the low four bits, where the span is in bits 4 and 5, bit 6 on a group
// that carries its text, bit 7 for mixed-site hygiene at a host span's place.
constexpr std::uint8_t kCall = 0x00;
constexpr std::uint8_t kMixed = 0x10;
constexpr std::uint8_t kFollowing = 0x20;
constexpr std::uint8_t kIndexed = 0x30;
constexpr std::uint8_t kText = 0x40;
constexpr std::uint8_t kMixedAt = 0x80;

// Every kind of tree and literal, every kind of span, a group with and one without the
// host's text.
const Bytes kFixture = cat({
    n(8),                                                // eight top-level trees
    {0 | kFollowing | kText}, text("(a, 'b')"), n(3),    // ( ) at the first host span
    {4 | kFollowing}, text("a"),                         //   ident at the next one, and so on
    {6 | kFollowing, ','},                               //   `,` alone
    {7 | kFollowing}, text("'b'"),                       //   literal as text
    {5 | kMixed, ':'},                                   // `:` joint at the mixed site
    {10 | kCall, 0xFB},                                  // the integer -5 in one byte
    {3 | kCall}, n(0),                                   // empty invisible group, no text
    {4 | kIndexed}, u32(7), text("b"),                   // ident at host span 7
    {6 | kFollowing, '+'},                               // `+` at host span 8
    {8 | kCall}, text("a\"b"),                           // string literal by its value
    {9 | kCall}, text({"\0-", 2}),                       // byte string literal by its bytes
});
constexpr std::string_view kFixtureTrees =
    "group:paren@h0\"(a, 'b')\"[ident:a@h1 punct:,alone@h2 literal:'b'@h3] punct::joint@mixed "
    "literal:-5@call group:none@call[] ident:b@h7 punct:+alone@h8 literal:\"a\\\"b\"@call "
    "literal:b\"\\0-\"@call";

std::string span_name(Span span) {
  if (span.is_call_site()) return "call";
  if (span.is_mixed_site()) return "mixed";
  return (span.is_mixed_site_at() ? "mixed-at-h" : "h") + std::to_string(span.host_index());
}

std::string describe(const TokenStream& stream);

std::string describe(const TokenTree& tree) {
  const std::string at = "@" + span_name(tree.span());
  if (const Group* group = tree.group()) {
    static constexpr std::string_view kDelimiters[] = {"paren", "brace", "bracket", "none"};
    std::string out =
        "group:" + std::string(kDelimiters[static_cast<int>(group->delimiter())]) + at;
    if (group->host_text()) out += "\"" + *group->host_text() + "\"";
    return out + "[" + describe(group->stream()) + "]";
  }
  if (const Ident* ident = tree.ident()) return "ident:" + std::string(ident->text()) + at;
  if (const auto* punct = tree.punct()) {
    const bool joint = punct->spacing() == proc_macro::Spacing::Joint;
    return std::string("punct:") + punct->as_char() + (joint ? "joint" : "alone") + at;
  }
  return "literal:" + std::string(tree.literal()->text()) + at;
}

std::string describe(const TokenStream& stream) {
  std::string out;
  for (const TokenTree& tree : stream) out += (out.empty() ? "" : " ") + describe(tree);
  return out;
}

// The same bytes decoded into a cursor, whose trees are then taken one by one: described as
// a stream's, or the reason it failed.
std::string decoded_into_cursor(Slice<std::uint8_t> bytes) {
  TokenCursor cursor;
  if (const Optional<Malformed> failure = decode(bytes, cursor)) {
    return std::string(failure->reason);
  }
  TokenStream trees;
  while (Optional<TokenTree> tree = cursor.next()) trees.push(std::move(*tree));
  return describe(trees);
}

// The fixture's trees without its empty invisible group, which a cursor reads as nothing.
std::string fixture_cursor_trees() {
  std::string trees(kFixtureTrees);
  const std::string_view invisible = " group:none@call[]";
  return trees.erase(trees.find(invisible), invisible.size());
}

TEST(TokenEncoding, DecodesEveryKindOfTree) {
  auto stream = decode(kFixture);
  ASSERT_TRUE(stream) << stream.error().reason;
  EXPECT_EQ(describe(*stream), kFixtureTrees);
  EXPECT_EQ(decoded_into_cursor(kFixture), fixture_cursor_trees());
}

// Into a cursor, an invisible group at the top level is the trees it holds, at any depth and
// with their own spans; one inside another group stays, and so does the host's text of a
// group that an invisible one holds.
TEST(TokenEncoding, ACursorTakesTheTreesOfInvisibleGroupsInTheirPlace) {
  const Bytes bytes = cat({
      n(3),
      {3 | kFollowing}, n(3),                           // invisible group at h0
      {4 | kFollowing}, text("a"),                      //   a at h1
      {3 | kFollowing}, n(2),                           //   invisible group at h2
      {6 | kFollowing, '-'},                            //     - at h3
      {3 | kCall}, n(1), {7 | kFollowing}, text("5"),   //     invisible group: 5 at h4
      {0 | kFollowing | kText}, text("( x )"), n(1),    //   ( ) at h5, with its text
      {3 | kFollowing}, n(1), {4 | kFollowing}, text("x"),  // invisible group in it: x at h7
      {3 | kCall}, n(0),                                // an empty invisible group
      {6 | kFollowing, '+'},                            // + at h8
  });
  EXPECT_EQ(decoded_into_cursor(bytes),
            "ident:a@h1 punct:-alone@h3 literal:5@h4 group:paren@h5\"( x )\"[group:none@h6["
            "ident:x@h7]] punct:+alone@h8");
  // A stream keeps the groups.
  auto stream = decode(bytes);
  ASSERT_TRUE(stream) << stream.error().reason;
  EXPECT_EQ(stream->size(), 3u);
}

// A stream handed to a cursor is read the same way.
TEST(TokenCursor, TakesTheTreesOfInvisibleGroupsInTheirPlace) {
  using proc_macro::Delimiter;
  using proc_macro::Literal;
  using proc_macro::Punct;
  Punct minus('-', proc_macro::Spacing::Alone);
  minus.set_span(Span::from_host(2));
  const Group inner(Delimiter::None, TokenStream({minus, Literal("5", Span::from_host(3))}));
  const Group outer(Delimiter::None, TokenStream({Ident("a", Span::from_host(1)), inner,
                                                   Group(Delimiter::None, TokenStream())}));
  const Group parenthesised(Delimiter::Parenthesis, TokenStream({inner}));
  TokenCursor cursor(TokenStream({outer, parenthesised, Ident("b", Span::from_host(4))}));
  EXPECT_EQ(describe(std::move(cursor).into_stream()),
            "ident:a@h1 punct:-alone@h2 literal:5@h3 group:paren@call[group:none@call["
            "punct:-alone@h2 literal:5@h3]] ident:b@h4");
  TokenCursor only_invisible(TokenStream({Group(Delimiter::None, TokenStream())}));
  EXPECT_EQ(only_invisible.peek(), nullptr);
}

// A group the bridge sent without its contents, for being nested too deeply, is no tree of
// the cursor, which keeps the first such group's span; a stream cannot hold one.
TEST(TokenEncoding, AGroupTooDeepToSendIsRecorded) {
  const Bytes bytes = cat({n(3), {4 | kFollowing}, text("a"), {0 | kFollowing}, n(2),
                           {14 | kFollowing}, {14 | kFollowing}, {14 | kFollowing}});
  TokenCursor cursor;
  ASSERT_EQ(decode(bytes, cursor), kNone);
  EXPECT_EQ(cursor.too_deep_group(), Span::from_host(2));
  EXPECT_EQ(describe(std::move(cursor).into_stream()), "ident:a@h0 group:paren@h1[]");
  auto stream = decode(bytes);
  ASSERT_FALSE(stream);
  EXPECT_EQ(stream.error().reason, "malformed token buffer: groups nested too deeply");

  TokenCursor plain;
  ASSERT_EQ(decode(kFixture, plain), kNone);
  EXPECT_EQ(plain.too_deep_group(), kNone);
}

// Bit 7 gives a host span mixed-site hygiene at its place, both ways.
TEST(TokenEncoding, CarriesMixedSiteHygieneAtAHostSpan) {
  const Bytes bytes = cat({n(2), {4 | kFollowing | kMixedAt}, text("core"),
                           {6 | kIndexed | kMixedAt}, u32(9), {'!'}});
  auto stream = decode(bytes);
  ASSERT_TRUE(stream) << stream.error().reason;
  EXPECT_EQ(describe(*stream), "ident:core@mixed-at-h0 punct:!alone@mixed-at-h9");
  EXPECT_EQ(encode(*stream), bytes);
  EXPECT_EQ(Span::mixed_site_at(Span::call_site()), Span::mixed_site());
  EXPECT_EQ(Span::mixed_site_at(Span::mixed_site()), Span::mixed_site());
}

// A cursor holds its first trees in place and the rest on the heap: inputs short of, at and
// past that number read back whole and in order, and so do the trees left after one is taken.
TEST(TokenEncoding, DecodesIntoACursorOfAnyLength) {
  constexpr std::uint32_t kInPlace = TokenCursor::kInPlace;
  for (const std::uint32_t count : {0u, 1u, kInPlace - 1, kInPlace, kInPlace + 1, 3 * kInPlace}) {
    SCOPED_TRACE(count);
    Bytes bytes = n(count);
    std::string trees;
    std::string after_first;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string name = "x" + std::to_string(i);
      bytes = cat({bytes, {4 | kFollowing}, text(name)});
      const std::string tree = "ident:" + name + "@h" + std::to_string(i);
      trees += (i == 0 ? "" : " ") + tree;
      if (i > 0) after_first += (i == 1 ? "" : " ") + tree;
    }
    EXPECT_EQ(decoded_into_cursor(bytes), trees);

    TokenCursor cursor;
    ASSERT_EQ(decode(bytes, cursor), kNone);
    if (count > 0) cursor.skip();
    EXPECT_EQ(describe(std::move(cursor).into_stream()), after_first);
  }
}

TEST(TokenEncoding, EncodesWhatItDecodes) {
  auto stream = decode(kFixture);
  ASSERT_TRUE(stream);
  EXPECT_EQ(encode(*stream), kFixture);
  EXPECT_EQ(encode(TokenStream()), n(0));
}

// A literal travels as a value only when decoding rebuilds exactly its text; integers take
// the fewest bytes that hold them.
TEST(TokenEncoding, EncodesLiteralsAsValuesOnlyWhenTheirTextIsCanonical) {
  auto row = [](std::string_view literal_text, const Bytes& tree) {
    SCOPED_TRACE(literal_text);
    const TokenStream stream({proc_macro::Literal(std::string(literal_text), Span::call_site())});
    const Bytes encoded = encode(stream);
    EXPECT_EQ(encoded, cat({n(1), tree}));
    auto decoded = decode(encoded);
    ASSERT_TRUE(decoded) << decoded.error().reason;
    EXPECT_EQ(describe(*decoded), "literal:" + std::string(literal_text) + "@call");
  };
  row("0", {10, 0});
  row("-129", {11, 0x7F, 0xFF});
  row("500000000", cat({{12}, u32(500000000)}));
  row("-9223372036854775808", cat({{13}, u32(0), u32(0x80000000)}));
  row("\"\"", cat({{8}, text("")}));
  row("b\"\\x80\"", cat({{9}, text("\x80")}));
  for (std::string_view literal_text :
       {"007", "-0", "1_000", "5u8", "0x10", "1.5", "9223372036854775808", "'a'", "\"\\x41\"",
        "\"a\"suffix", "r\"a\"", "b\"\\x41\"", "c\"a\""}) {
    row(literal_text, cat({{7}, text(literal_text)}));
  }
  const std::string long_text(300, '7');
  row(long_text, cat({{7}, text(long_text)}));
}

// The literals the core makes travel as the values they were made from, whatever their size.
TEST(TokenEncoding, EncodesTheCoresLiteralsAsTheirValues) {
  using proc_macro::Literal;
  auto row = [](const Literal& literal, const Bytes& tree) {
    SCOPED_TRACE(literal.text());
    const Bytes encoded = encode(TokenStream({literal}));
    EXPECT_EQ(encoded, cat({n(1), tree}));
    auto decoded = decode(encoded);
    ASSERT_TRUE(decoded) << decoded.error().reason;
    EXPECT_EQ(describe(*decoded), "literal:" + std::string(literal.text()) + "@call");
  };
  row(Literal::u8_unsuffixed(0), {10, 0});
  row(Literal::i8_unsuffixed(-128), {10, 0x80});
  row(Literal::i32_unsuffixed(-2147483647 - 1), cat({{12}, u32(0x80000000)}));
  row(Literal::u32_unsuffixed(4294967295), cat({{13}, u32(0xFFFFFFFF), u32(0)}));
  row(Literal::usize_unsuffixed(999999999999999999), cat({{13}, u32(0xA763FFFF), u32(0x0DE0B6B3)}));
  row(Literal::usize_unsuffixed(9223372036854775807), cat({{13}, u32(0xFFFFFFFF), u32(0x7FFFFFFF)}));
  // Past what an i64 holds: as its text.
  row(Literal::usize_unsuffixed(18446744073709551615u),
      cat({{7}, text("18446744073709551615")}));
  row(Literal::string("a\"\n\u00e9"), cat({{8}, text("a\"\n\u00e9")}));
  row(Literal::byte_string(Bytes{0, 0x41, 0xFF}), cat({{9}, text(std::string("\0A\xFF", 3))}));
}

// The bridge makes Rust strings of the texts without checking them again.
TEST(TokenEncoding, RefusesToEncodeATextThatIsNotUtf8) {
  using proc_macro::Ident;
  using proc_macro::Literal;
  for (const TokenStream& stream :
       {TokenStream({Ident("a\xFF", Span::call_site())}),
        TokenStream({Literal("\"\xC0\x80\"", Span::call_site())}),
        TokenStream({Literal::string("\xED\xA0\x80")})}) {
    try {
      encode(stream);
      ADD_FAILURE() << "encoded " << describe(stream);
    } catch (const InternalError& error) {
      EXPECT_EQ(error.text(), "the core made a token text that is not UTF-8");
    }
  }
  // Byte strings carry bytes.
  EXPECT_NO_THROW(encode(TokenStream({Literal::byte_string(Bytes{0xFF})})));
}

// Trees appended one at a time, groups opened and closed around them, encode as the
// finished stream does, long counts included.
TEST(TokenEncoder, EncodesTreesAsTheyComeAsItEncodesAStream) {
  using proc_macro::Delimiter;
  using proc_macro::Group;
  using proc_macro::Punct;
  for (const std::size_t count : {0u, 1u, 254u, 255u, 300u}) {
    SCOPED_TRACE(count);
    TokenStream inner;
    TokenEncoder encoder;
    encoder.push(proc_macro::Ident("a", Span::mixed_site()));
    encoder.begin_group(Delimiter::Bracket);
    for (std::size_t i = 0; i < count; ++i) {
      inner.push(Punct(',', proc_macro::Spacing::Alone));
      encoder.push(Punct(',', proc_macro::Spacing::Alone));
    }
    encoder.end_group();
    encoder.push(proc_macro::Literal::u8_unsuffixed(7));
    const Encoding encoding = std::move(encoder).finish();

    const TokenStream stream({proc_macro::Ident("a", Span::mixed_site()),
                              Group(Delimiter::Bracket, inner), proc_macro::Literal::u8_unsuffixed(7)});
    EXPECT_EQ(Bytes(encoding.bytes().begin(), encoding.bytes().end()), encode(stream));
  }
}

TEST(TokenEncoder, GroupsMustBeOpenedAndClosedInPairs) {
  auto fails = [](auto&& misuse, std::string_view text) {
    TokenEncoder encoder;
    try {
      misuse(encoder);
      ADD_FAILURE() << "no internal error";
    } catch (const InternalError& error) {
      EXPECT_EQ(error.text(), text);
    }
  };
  fails([](TokenEncoder& encoder) { encoder.end_group(); }, "token encoder: no group is open");
  fails(
      [](TokenEncoder& encoder) {
        encoder.begin_group(proc_macro::Delimiter::Brace);
        std::move(encoder).finish();
      },
      "token encoder: a group is still open");
  fails(
      [](TokenEncoder& encoder) {
        for (int i = 0; i < 33; ++i) encoder.begin_group(proc_macro::Delimiter::Brace);
      },
      "token encoder: groups opened too deeply");
}

TEST(TokenEncoding, RejectsEveryTruncatedBuffer) {
  for (std::size_t length = 0; length < kFixture.size(); ++length) {
    SCOPED_TRACE(length);
    auto stream = decode(Slice<std::uint8_t>(kFixture).first(length));
    ASSERT_FALSE(stream);
    EXPECT_EQ(stream.error().reason, "malformed token buffer: it ends early");
    EXPECT_EQ(decoded_into_cursor(Slice<std::uint8_t>(kFixture).first(length)),
              "malformed token buffer: it ends early");
  }
}

// `depth` groups of the delimiter whose tag is `tag`, each the one tree of the one outside it.
Bytes nested_groups(unsigned depth, std::uint8_t tag = 0) {
  Bytes bytes;
  for (unsigned i = 0; i < depth; ++i) bytes = cat({bytes, n(1), {tag}});
  return cat({bytes, n(0)});
}

TEST(TokenEncoding, RejectsMalformedBuffers) {
  auto fail = [](const Bytes& bytes, std::string_view reason) {
    auto stream = decode(bytes);
    ASSERT_FALSE(stream) << describe(*stream);
    EXPECT_EQ(stream.error().reason, reason);
    EXPECT_EQ(decoded_into_cursor(bytes), reason);
  };
  fail(cat({kFixture, {0}}), "malformed token buffer: bytes follow the stream");
  for (int tag : {15, 4 | kText, 10 | kText, 13 | kText, 14 | kText, int{kMixedAt},
                  kMixedAt | 4, kMixedAt | kMixed | 4, 0xFF}) {
    fail(cat({n(1), {static_cast<std::uint8_t>(tag)}, n(0)}),
         "malformed token buffer: unknown tree kind");
  }
  fail(cat({n(1), {4 | kIndexed}, u32(0xFFFFFFFE), text("a")}),
       "malformed token buffer: unknown span");
  // The top bit of a span is its hygiene, so host indexes stop below it.
  fail(cat({n(1), {4 | kIndexed}, u32(Span::kHostEntries), text("a")}),
       "malformed token buffer: unknown span");
  fail(cat({n(1), {6, 'a'}}), "malformed token buffer: not a punctuation character");
  fail(cat({n(1), {6, 0}}), "malformed token buffer: not a punctuation character");
  fail(cat({n(1), {4}, text("\xFF")}), "malformed token buffer: token text is not UTF-8");
  fail(cat({n(1), {8}, text("\xC0\x80")}), "malformed token buffer: token text is not UTF-8");
  // Counts and lengths far beyond the buffer are caught before anything is allocated for them.
  fail(cat({n(0xFFFFFFFF), {6, '+'}}), "malformed token buffer: it ends early");
  fail(cat({n(1), {4}, n(0xFFFFFFFF), {'a'}}), "malformed token buffer: it ends early");
  // Every delimiter counts toward the bound, invisible ones too, which a cursor unwraps in
  // place: uncounted, a deep enough buffer of them would exhaust the stack.
  using proc_macro::Delimiter;
  for (std::uint8_t tag = 0; tag <= static_cast<std::uint8_t>(Delimiter::None); ++tag) {
    fail(nested_groups(kMaxNesting + 1, tag), "malformed token buffer: groups nested too deeply");
    EXPECT_TRUE(decode(nested_groups(kMaxNesting, tag)));
    TokenCursor cursor;
    EXPECT_EQ(decode(nested_groups(kMaxNesting, tag), cursor), kNone);
  }
}

// The output of one call, released when the test is done with it.
struct Output {
  MorvelOutput raw{nullptr, 0, nullptr};
  ~Output() { morvel_macros_free(&raw); }
  std::string_view text() const { return {reinterpret_cast<const char*>(raw.data), raw.len}; }
};

void echo(TokenCursor& input, TokenEncoder& out) { out.extend(std::move(input).into_stream()); }

TEST(Expand, ReturnsTheEncodedExpansion) {
  Output output;
  ASSERT_EQ(expand(echo, kFixture, output.raw), MORVEL_OK);
  auto echoed = decode({output.raw.data, output.raw.len});
  ASSERT_TRUE(echoed) << echoed.error().reason;
  EXPECT_EQ(describe(*echoed), fixture_cursor_trees());
}

TEST(Expand, TurnsEveryFailureIntoAStatusAndText) {
  auto fail = [](Expander expander, const Bytes& input, MorvelStatus status,
                 std::string_view text) {
    Output output;
    EXPECT_EQ(expand(expander, input, output.raw), status);
    EXPECT_EQ(output.text(), text);
  };
  fail(
      [](TokenCursor&, TokenEncoder&) {
        throw InternalError("internal error: entered unreachable code: \"quoted\"");
      },
      kFixture, MORVEL_INTERNAL_ERROR, "internal error: entered unreachable code: \"quoted\"");
  fail([](TokenCursor&, TokenEncoder&) { throw std::bad_alloc(); }, kFixture, MORVEL_FAILURE,
       "morvel_macros: out of memory");
  fail([](TokenCursor&, TokenEncoder&) { throw 42; }, kFixture, MORVEL_FAILURE,
       "morvel_macros: unexpected C++ exception");
  // A malformed buffer never reaches the macro.
  fail([](TokenCursor&, TokenEncoder&) { throw 42; }, cat({kFixture, {0}}), MORVEL_MALFORMED_INPUT,
       "malformed token buffer: bytes follow the stream");
}

TEST(CInterface, ExpandsAMacroOfTheTable) {
  proc_macro::SourceSpans spans;
  const Bytes input = encode(*proc_macro::lex("2020-03-01", spans));
  Output output;
  ASSERT_EQ(morvel_macros_expand(0, input.data(), input.size(), &output.raw), MORVEL_OK);
  auto stream = decode({output.raw.data, output.raw.len});
  ASSERT_TRUE(stream);
  EXPECT_EQ(proc_macro::print(*stream),
            "const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 61,) } }");
}

// A group the bridge sent without its contents is an ordinary error at that group, for every
// macro, before anything of the input is read.
TEST(CInterface, ReportsAGroupNestedTooDeeplyAtThatGroup) {
  const Bytes input = cat({n(3), {7 | kFollowing}, text("2020"), {0 | kFollowing | kText},
                           text("((…))"), n(1), {14 | kFollowing}, {6 | kFollowing, '-'}});
  for (std::uint32_t index = 0; index < macro_table().size(); ++index) {
    SCOPED_TRACE(macro_table()[index].name);
    Output output;
    ASSERT_EQ(morvel_macros_expand(index, input.data(), input.size(), &output.raw), MORVEL_OK);
    auto stream = decode({output.raw.data, output.raw.len});
    ASSERT_TRUE(stream) << stream.error().reason;
    EXPECT_EQ(proc_macro::print(*stream), "::core::compile_error!(\"groups nested too deeply\")");
    EXPECT_EQ(span_name(stream->trees()[0].span()), "mixed-at-h2");
    EXPECT_EQ(span_name(stream->trees()[7].span()), "mixed-at-h2");
  }
}

TEST(CInterface, RejectsBadArguments) {
  const auto past_the_table = static_cast<std::uint32_t>(macro_table().size());
  Output unknown;
  EXPECT_EQ(morvel_macros_expand(past_the_table, kFixture.data(), kFixture.size(), &unknown.raw),
            MORVEL_UNKNOWN_MACRO);
  EXPECT_EQ(unknown.text(), "morvel_macros: no macro has this index");
  Output null_input;
  EXPECT_EQ(morvel_macros_expand(0, nullptr, 4, &null_input.raw), MORVEL_MALFORMED_INPUT);
  EXPECT_EQ(null_input.text(), "malformed token buffer: null input");
}

TEST(CInterface, FreeEmptiesTheOutput) {
  MorvelOutput output;
  ASSERT_EQ(morvel_macros_expand(0, kFixture.data(), kFixture.size(), &output), MORVEL_OK);
  morvel_macros_free(&output);
  EXPECT_EQ(output.data, nullptr);
  EXPECT_EQ(output.len, 0u);
  EXPECT_EQ(output.owner, nullptr);
}

}  // namespace
}  // namespace morvel_macros::abi
