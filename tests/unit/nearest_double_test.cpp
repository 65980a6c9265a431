#include "src/helpers/nearest_double.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "src/helpers/decimal.hpp"

namespace morvel_macros {
namespace {

// What the standard library reads `text` as: std::from_chars where the library has it for
// double, which leaves a value out of range unset; strtod, correctly rounded in the "C" locale
// the tests run in, for such a value (an infinity or a zero) and where there is no from_chars.
double reference(const std::string& text) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) return value;
  EXPECT_EQ(ec, std::errc::result_out_of_range) << text;
#endif
  return std::strtod(text.c_str(), nullptr);
}

void expect_as_reference(const std::string& text) {
  const Optional<double> read = parse_decimal<double>(text);
  ASSERT_TRUE(read.has_value()) << text;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(reference(text)))
      << text << " read as " << *read << ", the library reads " << reference(text);
}

// The exact value of a finite double, in fixed notation with the 1074 digits after the point
// that the smallest subnormal needs.
std::string exact_decimal(double value) {
  std::string text(1500, '\0');
  const auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1074);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

// The sum of two non-negative numbers in fixed notation with as many digits after the point.
std::string decimal_sum(std::string a, std::string b) {
  if (a.size() < b.size()) a.swap(b);
  b.insert(0, a.size() - b.size(), '0');
  std::string sum = a;
  int carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] == '.') continue;
    const int digit = (a[i] - '0') + (b[i] - '0') + carry;
    sum[i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  if (carry != 0) sum.insert(0, 1, '1');
  return sum;
}

// Half a non-negative number in fixed notation, exactly: one digit longer, a 5, when odd.
std::string halved(const std::string& number) {
  std::string half;
  int remainder = 0;
  for (char c : number) {
    if (c == '.') {
      half += '.';
      continue;
    }
    const int value = remainder * 10 + (c - '0');
    half += static_cast<char>('0' + value / 2);
    remainder = value % 2;
  }
  if (remainder != 0) half += '5';
  return half;
}

// Texts whose nearest double is hard to find: ties and near-ties at 2^53, 1 + 2^-53 and the
// largest double, the edges of the normal and the subnormal range, the thresholds of overflow
// and of rounding to zero, digits past what a double holds, exponents past its range.
TEST(NearestDouble, HardCasesAsTheLibraryReadsThem) {
  const std::vector<std::string> rows = {
      "0", "000", "0.0", ".0", "0.", "0e999999999", "0.000e-99999", "-0", "-0.0e5",
      "1", "45", "45.5", "59.999999999", "0.1", "0.30000000000000004", "1e22", "1e23",
      "123456789012345", "1234567890123456", "12345678901234567890", "9.999999999999999e22",
      "9007199254740992", "9007199254740993", "9007199254740995", "9007199254740994.5",
      "9007199254740993.0000000000000000000000000000000000001",
      "9007199254740992.9999999999999999999999999999999999999",
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "2.2250738585072011e-308", "2.2250738585072012e-308", "2.2250738585072014e-308",
      "2.225073858507201136057409796709131975934819546351645648e-308",
      "4.9406564584124654e-324", "5e-324", "3e-324", "2.4703282292062328e-324",
      "2.4703282292062327e-324", "1e-324", "1e-323", "1e-310", "1e-400", "-1e-400",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "1.797693134862315807937289714053e308", "1.7976931348623158079372897140529e308",
      "179769313486231580793728971405301e276", "1e308", "1e309", "1e400", "-1e400",
      "1e999999999", "0.00000000000000000000000000000000000000000000000000000001e56",
      "1" + std::string(400, '0') + "e-50", "1" + std::string(1000, '0') + "e-1000",
      "0." + std::string(1000, '0') + "1e1001", "0." + std::string(330, '0') + "1",
      std::string(900, '9'), "0." + std::string(900, '9'), std::string(308, '9'),
      std::string(309, '9'), "1." + std::string(1000, '0') + "1",
  };
  for (const std::string& text : rows) expect_as_reference(text);

  // Overflow starts at the largest double plus half its last place, 2^970: a tie, which goes
  // up from the odd significand, to infinity; less than that gives the largest double.
  const std::string largest = exact_decimal(std::numeric_limits<double>::max());
  const double half_place = std::bit_cast<double>(std::uint64_t{970 + 1023} << 52);
  const std::string overflow = decimal_sum(largest, exact_decimal(half_place));
  for (const std::string& text :
       {overflow, overflow + "1", largest + "1",
        decimal_sum(largest, exact_decimal(std::bit_cast<double>(
                                 std::bit_cast<std::uint64_t>(half_place) - 1)))}) {
    expect_as_reference(text);
  }
}

// The exact midpoints between neighbouring doubles (which a tie rounds to the even one), with
// one digit more above them, and just below them: where a conversion that looked at fewer
// digits, or rounded twice, would go wrong. Random doubles, normal and subnormal.
TEST(NearestDouble, MidpointsBetweenNeighbouringDoubles) {
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 1500; ++i) {
    std::uint64_t bits = random() >> 1;  // positive
    if (i % 4 == 0) bits >>= 12;         // a subnormal
    if (bits >> 52 >= 2046) continue;    // its neighbour would be an infinity or a NaN
    const std::string middle = halved(decimal_sum(exact_decimal(std::bit_cast<double>(bits)),
                                                  exact_decimal(std::bit_cast<double>(bits + 1))));
    expect_as_reference(middle);
    expect_as_reference(middle + "1");
    std::string below = middle;
    below.back() = '4';
    expect_as_reference(below + "99999999999");
  }
}

// Random texts of every shape the scanner takes: any number of digits, leading zeros, a point
// anywhere or none, an exponent or none, magnitudes across the whole range and past it; and
// random doubles written out in the shortest form and with 16 to 19 digits.
TEST(NearestDouble, RandomTextsAsTheLibraryReadsThem) {
  std::mt19937_64 random(1221);
  const auto below = [&random](std::uint64_t bound) { return random() % bound; };
  for (int i = 0; i < 20'000; ++i) {
    std::string text(below(4) == 0 ? below(5) : 0, '0');
    const std::uint64_t digits = below(3) == 0 ? 1 + below(60) : 1 + below(20);
    for (std::uint64_t d = 0; d < digits; ++d) text += static_cast<char>('0' + below(10));
    if (below(2) == 0) text.insert(below(text.size() + 1), 1, '.');
    if (below(3) != 0) {
      text += below(2) == 0 ? 'e' : 'E';
      const auto exponent = static_cast<long>(below(720)) - 370;
      text += exponent < 0 || below(2) == 0 ? std::to_string(exponent) : "+" + std::to_string(exponent);
    }
    // from_chars takes no `+` after the `e`: the reference reads the text without it.
    std::string unsigned_exponent = text;
    if (const auto plus = unsigned_exponent.find('+'); plus != std::string::npos) {
      unsigned_exponent.erase(plus, 1);
    }
    const Optional<double> read = parse_decimal<double>(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*read),
              std::bit_cast<std::uint64_t>(reference(unsigned_exponent)))
        << text;
  }
  for (int i = 0; i < 5'000; ++i) {
    const std::uint64_t bits = random() >> 1;
    if (bits >> 52 == 2047) continue;  // an infinity or a NaN
    const double value = std::bit_cast<double>(bits);
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    expect_as_reference(std::string(buffer, end));
    const auto [end_digits, ec_digits] = std::to_chars(
        buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
        static_cast<int>(15 + below(4)));
    expect_as_reference(std::string(buffer, end_digits));
  }
}

}  // namespace
}  // namespace morvel_macros
