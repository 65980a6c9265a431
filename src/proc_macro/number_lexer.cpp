#include <string>

#include "src/proc_macro/literal_lexer.hpp"
#include "src/proc_macro/unicode_ident.hpp"

namespace morvel_macros::proc_macro::detail {
namespace {

enum class Base { Binary = 2, Octal = 8, Decimal = 10, Hexadecimal = 16 };

bool is_decimal_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char32_t c) {
  return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// digits := { digit | "_" }; whether a digit was among them. Binary and octal literals take
// every decimal digit here and reject the ones out of their base afterwards, as the
// compiler does, so that `0b102` is one literal with a bad digit rather than two tokens.
bool eat_digits(SourceCursor& cursor, Base base) {
  bool any = false;
  for (;;) {
    const char32_t c = cursor.peek();
    if (c == '_') {
      cursor.bump();
    } else if (base == Base::Hexadecimal ? is_hex_digit(c) : is_decimal_digit(c)) {
      any = true;
      cursor.bump();
    } else {
      return any;
    }
  }
}

// exponent := ( "e" | "E" ) [ "+" | "-" ] digits, the cursor past the `e`; whether it has a digit.
bool eat_exponent(SourceCursor& cursor) {
  if (cursor.peek() == '+' || cursor.peek() == '-') cursor.bump();
  return eat_digits(cursor, Base::Decimal);
}

}  // namespace

// number := ( "0b" | "0o" | "0x" ) digits
//         | digits [ "." [ digits [ exponent ] ] | exponent ]   followed by a suffix
Expected<void, LexError> lex_number(SourceCursor& cursor) {
  const std::size_t begin = cursor.pos();
  Base base = Base::Decimal;
  bool empty_int = false;
  bool is_float = false;
  bool empty_exponent = false;

  std::size_t digits_begin = begin;
  if (cursor.bump() == '0' &&
      (cursor.peek() == 'b' || cursor.peek() == 'o' || cursor.peek() == 'x')) {
    const char32_t prefix = cursor.bump();
    base = prefix == 'b' ? Base::Binary : prefix == 'o' ? Base::Octal : Base::Hexadecimal;
    digits_begin = cursor.pos();
    empty_int = !eat_digits(cursor, base);
  } else {
    eat_digits(cursor, Base::Decimal);
  }

  if (!empty_int) {
    const char32_t c = cursor.peek();
    // `1.` is a float, but `1..2` is a range and `1.foo` a field or method access.
    if (c == '.' && cursor.peek(1) != '.' && !is_ident_start(cursor.peek(1))) {
      cursor.bump();
      is_float = true;
      if (is_decimal_digit(cursor.peek())) {
        eat_digits(cursor, Base::Decimal);
        if (cursor.peek() == 'e' || cursor.peek() == 'E') {
          cursor.bump();
          empty_exponent = !eat_exponent(cursor);
        }
      }
    } else if (c == 'e' || c == 'E') {
      cursor.bump();
      is_float = true;
      empty_exponent = !eat_exponent(cursor);
    }
  }
  const std::size_t digits_end = cursor.pos();
  eat_literal_suffix(cursor);
  const std::size_t end = cursor.pos();

  if (empty_int) return lex_error("no valid digits found for number", begin, end, "E0768");
  if (empty_exponent) return lex_error("expected at least one digit in exponent", begin, end);
  if (is_float && base != Base::Decimal) {
    const std::string_view name = base == Base::Binary  ? "binary"
                                  : base == Base::Octal ? "octal"
                                                        : "hexadecimal";
    return lex_error(std::string(name) + " float literal is not supported", begin, end);
  }
  if (base == Base::Binary || base == Base::Octal) {
    const auto limit = static_cast<char>('0' + static_cast<int>(base));
    for (std::size_t i = digits_begin; i < digits_end; ++i) {
      const char c = cursor.text()[i];
      if (c != '_' && c >= limit) {
        return lex_error(
            "invalid digit for a base " + std::to_string(static_cast<int>(base)) + " literal", i,
            i + 1);
      }
    }
  }
  return {};
}

void eat_literal_suffix(SourceCursor& cursor) {
  if (!is_ident_start(cursor.peek())) return;
  cursor.bump();
  cursor.bump_while(is_ident_continue);
}

}  // namespace morvel_macros::proc_macro::detail
