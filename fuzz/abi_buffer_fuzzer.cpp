// Arbitrary bytes as the C interface's input: the first byte picks the macro index (6 and 7
// name none), the rest is the encoded token buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/check.hpp"
#include "fuzz/output_invariants.hpp"
#include "src/abi/expand.hpp"
#include "src/internal_error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_encoding.hpp"

namespace {

namespace pm = morvel_macros::proc_macro;
using morvel_fuzz::fail;

// The same trees, kinds, texts and delimiters; spans, spacing and host texts aside.
bool same_trees(const pm::TokenStream& a, const pm::TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const pm::TokenTree& x = a.trees()[i];
    const pm::TokenTree& y = b.trees()[i];
    if (x.kind() != y.kind()) return false;
    if (const pm::Group* g = x.group()) {
      if (g->delimiter() != y.group()->delimiter() || !same_trees(g->stream(), y.group()->stream()))
        return false;
    } else if (const pm::Punct* p = x.punct()) {
      if (p->as_char() != y.punct()->as_char()) return false;
    } else if (x.to_string() != y.to_string()) {
      return false;
    }
  }
  return true;
}

// Whether the compiler could have handed over `stream`: its text lexes back into the same
// trees.
bool compiler_could_make(const pm::TokenStream& stream) {
  pm::SourceSpans spans;
  const auto relexed = pm::lex(pm::print(stream), spans);
  return relexed && same_trees(stream, *relexed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t index = data[0] % 8;
  const std::span<const std::uint8_t> buffer(data + 1, size - 1);
  const auto table = morvel_macros::macro_table();

  MorvelOutput output{};
  const MorvelStatus status = morvel_macros_expand(index, buffer.data(), buffer.size(), &output);
  const std::string text(reinterpret_cast<const char*>(output.data), output.len);
  if (index >= table.size()) {
    if (status != MORVEL_UNKNOWN_MACRO) fail("an unknown macro index is not reported", text);
    morvel_macros_free(&output);
    return 0;
  }

  const auto input = morvel_macros::proc_macro::decode(buffer);
  switch (status) {
    case MORVEL_MALFORMED_INPUT:
      if (input || text != input.error().reason) {
        fail("a buffer is reported malformed for another reason than the decoder's", text);
      }
      break;
    case MORVEL_INTERNAL_ERROR:
      if (!input) fail("a malformed buffer reached a macro", text);
      if (compiler_could_make(*input)) {
        fail("internal error for input the compiler could make: " + text, pm::print(*input));
      }
      break;
    case MORVEL_OK: {
      const auto result = morvel_macros::proc_macro::decode({output.data, output.len});
      if (!result) fail("an output buffer does not decode", result.error().reason);
      if (!input) {
        // A group sent without its contents, which a stream cannot hold, is the one fault
        // of a buffer that reaches a macro: it is reported as the input's error.
        if (input.error().reason != "malformed token buffer: groups nested too deeply" ||
            morvel_fuzz::compile_error_message(*result) != "groups nested too deeply") {
          fail("a malformed buffer reached a macro", text);
        }
        break;
      }
      morvel_fuzz::check_output(table[index].name, *result);
      try {
        if (pm::print(table[index].expand(*input)) != pm::print(*result)) {
          fail("the C interface and a direct call disagree", pm::print(*result));
        }
      } catch (const morvel_macros::InternalError& error) {
        fail("a direct call fails where the C interface succeeded: " + error.text(), text);
      }
      break;
    }
    default:
      fail("the C interface failed: " + text, "");
  }
  morvel_macros_free(&output);
  if (output.data != nullptr || output.len != 0 || output.owner != nullptr) {
    fail("a released output is not empty", "");
  }
  return 0;
}
