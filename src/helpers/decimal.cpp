#include "src/helpers/decimal.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

#include "src/helpers/nearest_double.hpp"

namespace morvel_macros {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal floating-point text taken apart: its sign, its digits with the point, and the
// power of ten written after them.
struct FloatText {
  bool negative;
  std::string_view mantissa;
  long exponent;
};

// float := [ sign ] digits* [ "." digits* ] [ ( "e" | "E" ) [ sign ] digits+ ], at least one
// mantissa digit. Nothing when `text` does not match.
Optional<FloatText> scan_float(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text.front() == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissa_start = i;
  std::size_t mantissa_digits = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) ++mantissa_digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) ++mantissa_digits;
  }
  if (mantissa_digits == 0) return kNone;
  const std::string_view mantissa = text.substr(mantissa_start, i - mantissa_start);
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    std::size_t exponent_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i, ++exponent_digits) {
      // Saturate: anything this large is already far outside a double's range.
      if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponent_digits == 0) return kNone;
    if (negative_exponent) exponent = -exponent;
  }
  if (i != text.size()) return kNone;
  return FloatText{negative, mantissa, exponent};
}

Optional<double> parse_double(std::string_view text) {
  const Optional<FloatText> parts = scan_float(text);
  if (!parts) return kNone;
  const double magnitude = nearest_double(parts->mantissa, parts->exponent);
  return parts->negative ? -magnitude : magnitude;
}

// The integer `text` denotes when it lies in [min, max]. One function for every component
// type, reading into 64 bits: each type of its own would compile `from_chars` once more.
Optional<std::int64_t> parse_integer(std::string_view text, std::int64_t min,
                                          std::int64_t max) {
  // Most components are written as a few plain digits, which a loop reads in a few
  // instructions each where `from_chars` spends several times that on its generality. Nine
  // digits cannot overflow the 32 bits they are added up in; a sign, or more digits, are left
  // to `from_chars`, which reads plain digits to the same value.
  if (!text.empty() && text.size() <= 9) {
    std::uint32_t value = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]) - '0');
      if (digit > 9) break;
      value = 10 * value + digit;
    }
    if (i == text.size()) {
      if (value > max) return kNone;
      return value;
    }
  }
  // One sign at most: a `+`, which from_chars does not take, or for signed types a `-`,
  // which it does.
  const bool minus = min < 0 && text.starts_with('-');
  if (text.starts_with('+')) text.remove_prefix(1);
  const std::string_view digits = minus ? text.substr(1) : text;
  if (digits.empty() || !is_digit(digits.front())) return kNone;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return kNone;
  if (value < min || value > max) return kNone;
  return value;
}

}  // namespace

template <typename Number>
Optional<Number> parse_decimal(std::string_view text) {
  if constexpr (std::is_floating_point_v<Number>) {
    return parse_double(text);
  } else {
    const Optional<std::int64_t> value = parse_integer(
        text, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max());
    if (!value) return kNone;
    return static_cast<Number>(*value);
  }
}

template Optional<std::uint8_t> parse_decimal(std::string_view);
template Optional<std::uint16_t> parse_decimal(std::string_view);
template Optional<std::int32_t> parse_decimal(std::string_view);
template Optional<std::int8_t> parse_decimal(std::string_view);
template Optional<double> parse_decimal(std::string_view);

std::string format_shortest(double value) {
  if (value != value) return "NaN";  // the one value unequal to itself
  if (value > std::numeric_limits<double>::max()) return "inf";
  if (value < std::numeric_limits<double>::lowest()) return "-inf";
  // The shortest round-tripping digits come from to_chars in scientific form
  // (`d.ddde±x`); they are then laid out without the exponent.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::scientific);
  std::string_view text(buffer, end);
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::int64_t exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  // The value is 0.digits × 10^(exponent + 1).
  const auto point = static_cast<long>(exponent + 1);
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace morvel_macros
