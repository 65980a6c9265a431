#include "src/proc_macro/token_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morvel_macros::proc_macro {
namespace {

// Texts on both sides of the in-place capacity, and one far past it.
std::vector<std::string> sample_texts() {
  return {"", "a", std::string(23, 'x'), std::string(24, 'y'), std::string(25, 'z'),
          "__from_ordinal_date_unchecked", std::string(1000, 'q')};
}

TEST(TokenText, CopiesKeepTheirOwnBytes) {
  for (const std::string& original : sample_texts()) {
    std::string source = original;
    TokenText text(source);
    source.assign(source.size(), '!');  // the text must not refer to its source
    TokenText copy(text);
    TokenText assigned("other");
    assigned = text;
    EXPECT_EQ(text.view(), original);
    EXPECT_EQ(copy.view(), original);
    EXPECT_EQ(assigned.view(), original);
    EXPECT_NE(copy.view().data(), text.view().data()) << original;
  }
}

// Every length a text can have in place, each byte different, so that a byte copied from or
// to the wrong place shows; and a high bit at each place, which the ASCII check must see.
TEST(TokenText, EveryShortLengthIsCopiedExactly) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (std::size_t n = 0; n <= 25; ++n) {
    const std::string original = letters.substr(0, n);
    const TokenText text(original);
    EXPECT_EQ(text.view(), original);
    EXPECT_TRUE(text.is_ascii()) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string marked = original;
      marked[at] = '\x80';
      const TokenText high(marked);
      EXPECT_EQ(high.view(), marked);
      EXPECT_FALSE(high.is_ascii()) << n << " " << at;
    }
  }
}

TEST(TokenText, MovesLeaveTheSourceEmpty) {
  for (const std::string& original : sample_texts()) {
    TokenText text(original);
    TokenText moved(std::move(text));
    EXPECT_EQ(moved.view(), original);
    EXPECT_EQ(text.view(), "");  // NOLINT(bugprone-use-after-move): the state after a move

    TokenText target(std::string(40, 'w'));
    target = std::move(moved);
    EXPECT_EQ(target.view(), original);
    EXPECT_EQ(moved.view(), "");  // NOLINT(bugprone-use-after-move)

    const TokenText& same = target;
    target = same;  // assigning a text to itself keeps it
    EXPECT_EQ(target.view(), original);
  }
}

TEST(TokenText, StaticTextIsReferredToNotCopied) {
  static constexpr std::string_view kWord = "__from_hms_nanos_unchecked";
  const TokenText text = TokenText::from_static(kWord);
  EXPECT_EQ(text.view().data(), kWord.data());
  TokenText copy(text);
  EXPECT_EQ(copy.view().data(), kWord.data());
  TokenText moved(std::move(copy));
  EXPECT_EQ(moved.view().data(), kWord.data());
}

// What the encoder need not check: a text seen to be ASCII, in place, on the heap or static,
// and still so after a copy or a move.
TEST(TokenText, KnowsWhetherItIsAscii) {
  for (const auto& [text, ascii] : std::vector<std::pair<std::string, bool>>{
           {"", true},
           {"morvel", true},
           {"na\xC3\xAFve", false},
           {std::string(23, 'a') + "\xFF", false},
           {std::string(40, 'b'), true},
           {std::string(40, 'c') + "\xE2\x82\xAC", false}}) {
    SCOPED_TRACE(text);
    const TokenText original(text);
    EXPECT_EQ(original.is_ascii(), ascii);
    TokenText copy(original);
    EXPECT_EQ(copy.is_ascii(), ascii);
    const TokenText moved(std::move(copy));
    EXPECT_EQ(moved.is_ascii(), ascii);
  }
  EXPECT_TRUE(TokenText::from_static("unsafe").is_ascii());
}

}  // namespace
}  // namespace morvel_macros::proc_macro
