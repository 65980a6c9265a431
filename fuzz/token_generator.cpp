#include "fuzz/token_generator.hpp"

#include <string>
#include <string_view>

#include "src/proc_macro/source_lexer.hpp"

namespace morvel_fuzz {
namespace {

namespace pm = morvel_macros::proc_macro;
using pm::Delimiter;
using pm::Spacing;
using pm::Span;
using pm::TokenStream;

constexpr std::size_t kMaxTrees = 48;
constexpr int kMaxDepth = 3;

class Generator {
 public:
  explicit Generator(ByteSource& source) : s_(source) {}

  TokenStream trees(int depth) {
    TokenStream out;
    while (!s_.empty() && out.size() < kMaxTrees) tree(out, depth);
    return out;
  }

 private:
  // What the next byte makes: one tree, a group, or a whole literal shape of several trees.
  enum class Op {
    Punct,
    Ident,
    Integer,
    Float,
    Special,
    OtherLiteral,
    Group,
    Date,
    Rede,
    Offset,
    Lexed,
    Count
  };

  void tree(TokenStream& out, int depth) {
    switch (static_cast<Op>(s_.below(static_cast<std::size_t>(Op::Count)))) {
      case Op::Punct:
        punct(out, s_.pick(kPuncts));
        break;
      case Op::Ident:
        ident(out, s_.pick(kIdents));
        break;
      case Op::Integer:
        literal(out, integer());
        break;
      case Op::Float:
        literal(out, floating());
        break;
      case Op::Special:
        literal(out, s_.pick(kSpecials));
        break;
      case Op::OtherLiteral:
        literal(out, s_.pick(kOtherLiterals));
        break;
      case Op::Group:
        group(out, depth);
        break;
      case Op::Date:
        date(out);
        break;
      case Op::Rede:
        rede(out);
        break;
      case Op::Offset:
        offset(out);
        break;
      case Op::Lexed:
        lexed(out);
        break;
      case Op::Count:
        break;
    }
  }

  static constexpr char kPuncts[] = {':', '-', '+', '.', ',', ';', '/', '!', '='};
  static constexpr std::string_view kIdents[] = {
      "W",   "w", "am",  "pm", "AM",    "PM",  "Am",      "Pm", "UTC", "utc",
      "Utc", "x", "W01", "e",  "r#utc", "r#W", "version", "_",  "Z"};
  // Values at the edges of the components and of the number types, float texts whose
  // rounding lands on a limit, and forms a number reader must refuse or read with care.
  // clang-format off
  static constexpr std::string_view kSpecials[] = {
      "0", "00", "1", "7", "12", "13", "23", "24", "25", "26", "31", "52", "53", "59", "60", "99",
      "127", "128", "-128", "-129", "243", "244", "255", "256", "365", "366", "367",
      "9999", "10000", "-9999", "-10000", "65535", "65536",
      "2147483647", "2147483648", "-2147483648", "4294967295", "18446744073709551616",
      "1e400", "-1e400", "1e-400", "0.9999999995", "0.99999999949999", "59.9999999999",
      "59.9999999995", "59.99999999949", "0.0000000005", "0.00000000049999",
      "-0", "-0.0", "-0.5", "1e2", "5.", "6e1", "5.999e1",
      "0x10", "0b1", "0o7", "1_", "1__0", "3_00", "2_6"};
  // clang-format on
  static constexpr std::string_view kOtherLiterals[] = {
      "\"2020\"", "\"\"",   "'a'",        "b'a'",  "b\"x\"",    "r\"x\"",
      "r#\"x\"#", "c\"x\"", "\"\\u{0}\"", "'\\n'", "\"a\\\"b\""};
  static constexpr std::string_view kSuffixes[] = {"u8",  "i8",    "u16", "i32", "u32",
                                                   "i64", "usize", "f32", "f64", "x"};

  // Each tree gets a host span of its own, so that an error's spans name the trees they came
  // from.
  Span span() { return Span::from_host(next_span_++); }

  void punct(TokenStream& out, char ch) {
    pm::Punct punct(ch, s_.flag() ? Spacing::Joint : Spacing::Alone);
    punct.set_span(span());
    out.push(punct);
  }
  void ident(TokenStream& out, std::string_view text) {
    out.push(pm::Ident(std::string(text), span()));
  }
  void literal(TokenStream& out, std::string_view text) {
    out.push(pm::Literal(std::string(text), span()));
  }

  // Digits of `base` (2, 8 or 10); every choice is its own statement so that the order in
  // which bytes are read does not depend on the compiler.
  std::string digits(std::size_t count, unsigned base = 10) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + s_.below(base));
    return out;
  }

  // Underscores after any of the first eight digits, where the bits of one byte say.
  std::string underscored(std::string text) {
    const std::uint8_t places = s_.byte();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      out += text[i];
      if (i < 8 && (places >> i & 1) != 0) out += '_';
    }
    return out;
  }

  std::string maybe_underscored(std::string text) {
    return s_.flag() ? underscored(std::move(text)) : text;
  }

  // Another macro can hand over a negative number as one literal.
  std::string own_sign(std::string text) { return s_.below(6) == 0 ? "-" + text : text; }

  std::string integer() {
    std::string prefix;
    std::string body;
    switch (s_.below(6)) {
      case 0:
        body = digits(1 + s_.below(4));
        break;
      case 1:
        body = digits(1 + s_.below(12));
        break;
      case 2:
        body = digits(13 + s_.below(40));
        break;
      case 3: {
        static constexpr std::string_view kPrefixes[] = {"0x", "0o", "0b"};
        static constexpr unsigned kBases[] = {10, 8, 2};
        const std::size_t radix = s_.below(3);
        prefix = kPrefixes[radix];
        body = digits(1 + s_.below(4), kBases[radix]);
        break;
      }
      default: {
        const std::size_t zeros = s_.below(5);
        body = std::string(zeros, '0') + std::to_string(s_.byte());
        break;
      }
    }
    std::string text = prefix + maybe_underscored(std::move(body));
    if (s_.below(4) == 0) text += s_.pick(kSuffixes);
    return own_sign(std::move(text));
  }

  // float := digits "." [ digits [ exponent ] [ suffix ] ]
  std::string floating() {
    std::string text = maybe_underscored(digits(1 + s_.below(3))) + ".";
    const std::size_t fraction = s_.below(14);
    if (fraction > 0) {
      text += maybe_underscored(digits(fraction));
      if (s_.flag()) {
        text += s_.flag() ? "e" : "E";
        if (s_.flag()) text += s_.flag() ? "-" : "+";
        text += maybe_underscored(digits(1 + s_.below(3)));
      }
      if (s_.below(4) == 0) text += s_.flag() ? "f64" : "f32";
    }
    return own_sign(std::move(text));
  }

  // A number near the range `[0, limit]`: mostly inside it, sometimes just past it, written
  // with leading zeros or underscores now and then.
  std::string near(unsigned limit) {
    const unsigned high = s_.byte();
    const unsigned low = s_.byte();
    const unsigned value = (high << 8 | low) % (limit + 3);
    const std::size_t zeros = s_.below(4) == 0 ? s_.below(3) : 0;
    std::string text = std::string(zeros, '0') + std::to_string(value);
    if (s_.below(8) == 0) text = underscored(std::move(text));
    return own_sign(std::move(text));
  }

  void group(TokenStream& out, int depth) {
    static constexpr Delimiter kDelimiters[] = {Delimiter::Parenthesis, Delimiter::Brace,
                                                Delimiter::Bracket, Delimiter::None};
    const Delimiter delimiter = s_.pick(kDelimiters);
    TokenStream contents;
    if (depth < kMaxDepth) {
      for (std::size_t n = s_.below(6); n > 0 && !s_.empty(); --n) tree(contents, depth + 1);
    }
    pm::Group group(delimiter, std::move(contents));
    group.set_span(span());
    out.push(std::move(group));
  }

  // date := [ sign ] year "-" ( "W" week "-" weekday | month "-" day | ordinal )
  void date(TokenStream& out) {
    if (s_.below(4) == 0) punct(out, s_.flag() ? '-' : '+');
    literal(out, near(9999));
    punct(out, '-');
    switch (s_.below(3)) {
      case 0:
        ident(out, "W");
        literal(out, near(53));
        punct(out, '-');
        literal(out, near(7));
        break;
      case 1:
        literal(out, near(12));
        punct(out, '-');
        literal(out, near(31));
        break;
      default:
        literal(out, near(366));
        break;
    }
  }

  // rede := hour period | hour ":" minute [ ":" second ] [ period ]
  void rede(TokenStream& out) {
    literal(out, near(24));
    if (s_.below(4) != 0) {
      punct(out, ':');
      literal(out, near(60));
      if (s_.flag()) {
        punct(out, ':');
        literal(out, s_.flag() ? near(60) : floating());
      }
    }
    if (s_.flag()) ident(out, s_.pick(kPeriods));
  }
  static constexpr std::string_view kPeriods[] = {"am", "pm", "AM", "PM"};

  // offset := "utc" | "UTC" | sign hours [ ":" minutes [ ":" seconds ] ]
  void offset(TokenStream& out) {
    if (s_.below(5) == 0) return ident(out, s_.flag() ? "UTC" : "utc");
    punct(out, s_.flag() ? '-' : '+');
    literal(out, near(25));
    if (s_.flag()) {
      punct(out, ':');
      literal(out, near(60));
      if (s_.flag()) {
        punct(out, ':');
        literal(out, near(60));
      }
    }
  }

  void lexed(TokenStream& out) {
    const std::string_view text = s_.text(s_.byte());
    pm::SourceSpans spans;
    if (auto trees = pm::lex(text, spans)) out.extend(std::move(*trees));
  }

  ByteSource& s_;
  std::uint32_t next_span_ = 0;
};

}  // namespace

TokenStream generate_tokens(ByteSource& source) { return Generator(source).trees(0); }

}  // namespace morvel_fuzz
