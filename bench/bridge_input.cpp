/*
 * Lexes Rust source into token trees and writes them depth first into one byte vector. Each tree
 * starts with a byte that joins its tag to the span class and is followed by its text, its
 * character or its nested sequence. Groups recurse through `trees`, so bytes are appended in their
 * final order and nothing is patched afterwards.
 */
#include "bench/bridge_input.hpp"

#include <stdexcept>
#include <string>

#include "src/proc_macro/encoding_tags.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"

namespace morvel_macros::bench {
namespace {

namespace pm = proc_macro;
using namespace proc_macro::tags;

constexpr std::uint8_t kInputSpan = kFollowingHost << kClassShift;

class BridgeWriter {
 public:
  std::vector<std::uint8_t> bytes;

  void trees(const pm::TokenStream& stream, bool top_level) {
    bytes.push_back(kLong);
    u32(static_cast<std::uint32_t>(stream.size()));
    for (const pm::TokenTree& tree : stream) {
      tree.visit([&](const auto& t) { write(t, top_level); });
    }
  }

 private:
  void write(const pm::Group& group, bool top_level) {
    // The sum needs the group tags to be consecutive and in the order of the delimiter
    // enumerators.
    const auto kind = static_cast<std::uint8_t>(kGroup + static_cast<int>(group.delimiter()));
    // The flag and the text below must stay paired, as the flag announces that text.
    bytes.push_back(kind | kInputSpan | (top_level ? kWithText : 0));
    if (top_level) text(pm::print(pm::TokenTree(group)));
    trees(group.stream(), false);
  }
  void write(const pm::Ident& ident, bool) {
    bytes.push_back(kIdent | kInputSpan);
    text(ident.text());
  }
  void write(const pm::Punct& punct, bool) {
    bytes.push_back((punct.spacing() == pm::Spacing::Joint ? kPunctJoint : kPunctAlone) |
                    kInputSpan);
    bytes.push_back(static_cast<std::uint8_t>(punct.as_char()));
  }
  void write(const pm::Literal& literal, bool) {
    bytes.push_back(kLiteral | kInputSpan);
    text(literal.text());
  }

  // A length equal to `kLong` takes the long form too, since that byte marks it.
  void text(std::string_view text) {
    if (text.size() < kLong) {
      bytes.push_back(static_cast<std::uint8_t>(text.size()));
    } else {
      bytes.push_back(kLong);
      u32(static_cast<std::uint32_t>(text.size()));
    }
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  // Little-endian: 0x01020304 becomes 04 03 02 01.
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
};

}  // namespace

std::vector<std::uint8_t> bridge_input(std::string_view source) {
  pm::SourceSpans spans;
  auto stream = pm::lex(source, spans);
  if (!stream) throw std::invalid_argument("benchmark input does not lex: " + std::string(source));
  BridgeWriter writer;
  writer.trees(*stream, true);
  // A member is not moved implicitly on return.
  return std::move(writer.bytes);
}

}  // namespace morvel_macros::bench
