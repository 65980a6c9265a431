#include "src/lib.hpp"

#include <array>
#include <string>

#include "src/date.hpp"
#include "src/datetime.hpp"
#include "src/error.hpp"
#include "src/format_description_macro.hpp"
#include "src/internal_error.hpp"
#include "src/offset.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/token_encoder.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "src/rede.hpp"
#include "src/to_tokens.hpp"
#include "src/token_cursor.hpp"
#include "src/utc_datetime.hpp"

namespace morvel_macros {
namespace {

// The error at a group of the input nested too deeply to be read; the input is then not read
// at all. Out of line: no literal gets here.
[[gnu::noinline]] void report_too_deep(Span group, proc_macro::TokenEncoder& out) {
  out.extend(nested_too_deeply(group).to_compile_error());
}

// The frame every literal macro shares, written straight into the bridge's encoding: parse,
// insist that nothing follows, and wrap the value's expression in an inline constant block.
template <typename Value, Result<Value> (*parse)(TokenCursor&)>
void literal_encoding(TokenCursor& cursor, proc_macro::TokenEncoder& out) {
  if (const Optional<Span> group = cursor.too_deep_group()) {
    return report_too_deep(*group, out);
  }
  Result<Value> value = parse(cursor);
  if (!value) return out.extend(value.error().to_compile_error());
  if (const TokenTree* leftover = cursor.peek()) {
    return out.extend(Error(UnexpectedToken{*leftover}).to_compile_error());
  }
  push_static_ident(out, "const");
  push_group(out, Delimiter::Brace, [&](auto& block) { append_to(std::move(*value), block); });
}

// The token stream of a literal macro, for hosts other than the bridge (the tool, the tests):
// its encoding, decoded. The one emitter so serves both, and what the tool shows is what the
// bridge is sent.
template <void (*expand_into)(TokenCursor&, proc_macro::TokenEncoder&)>
TokenStream decoded(TokenStream input) {
  TokenCursor cursor(std::move(input));
  proc_macro::TokenEncoder encoder;
  expand_into(cursor, encoder);
  const proc_macro::Encoding encoding = std::move(encoder).finish();
  auto stream = proc_macro::decode(encoding.bytes());
  if (!stream) {
    throw InternalError("the core's own encoding does not decode: " +
                        std::string(stream.error().reason));
  }
  return std::move(*stream);
}

// `format_description!`, which builds its expansion as a token stream, then encoded.
void description_encoding(TokenCursor& input, proc_macro::TokenEncoder& out) {
  out.extend(format_description::expand(input));
}

}  // namespace

TokenStream date(TokenStream input) {
  return decoded<literal_encoding<Date, Date::parse>>(std::move(input));
}
TokenStream datetime(TokenStream input) {
  return decoded<literal_encoding<DateRede, DateRede::parse>>(std::move(input));
}
TokenStream utc_datetime(TokenStream input) {
  return decoded<literal_encoding<UtcDateRede, UtcDateRede::parse>>(std::move(input));
}
TokenStream offset(TokenStream input) {
  return decoded<literal_encoding<Offset, Offset::parse>>(std::move(input));
}
TokenStream rede(TokenStream input) {
  return decoded<literal_encoding<Rede, Rede::parse>>(std::move(input));
}

Slice<MacroEntry> macro_table() {
  static constexpr std::array<MacroEntry, 6> kMacros = {{
      {"date", date, literal_encoding<Date, Date::parse>},
      {"datetime", datetime, literal_encoding<DateRede, DateRede::parse>},
      {"utc_datetime", utc_datetime, literal_encoding<UtcDateRede, UtcDateRede::parse>},
      {"offset", offset, literal_encoding<Offset, Offset::parse>},
      {"rede", rede, literal_encoding<Rede, Rede::parse>},
      {"format_description", format_description::format_description,
       description_encoding},
  }};
  return kMacros;
}

}  // namespace morvel_macros
