#include "src/helpers/nearest_double.hpp"

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "src/internal_error.hpp"

namespace morvel_macros {
namespace {

// Significant digits read exactly; beyond them a mantissa only counts as more than what was
// read. A value halfway between two doubles has at most 767 significant digits, so the digits
// read followed by a 1 lie on the same side of every such value as the whole mantissa does.
constexpr std::int64_t kExactDigits = 800;

// The powers of ten that a double holds exactly: 10^22 is 5^22 × 2^22, and 5^22 < 2^53.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether double arithmetic is done in double, and not wider as on the x87 in its extended
// precision, which rounds twice. Where <cfloat> does not say, it is in double, as on every
// 64-bit target.
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
constexpr bool kArithmeticInDouble = false;
#else
constexpr bool kArithmeticInDouble = true;
#endif

// A non-negative integer in 32-bit limbs, least significant first, with room for the largest
// operand of the exact conversion: at most kExactDigits + 1 digits (below 2^2661), or a power
// of five up to 5^1124 (below 2^2610), shifted left by a bit or two.
class WideUnsigned {
 public:
  static constexpr std::size_t kLimbs = ((kExactDigits + 1) * 3322 / 1000 + 3 + 31) / 32;

  explicit WideUnsigned(std::uint32_t value) : size_(value != 0 ? 1 : 0) { limbs_[0] = value; }

  bool is_zero() const { return size_ == 0; }

  std::size_t bit_length() const {
    return size_ == 0 ? 0 : (size_ - 1) * 32 + std::bit_width(limbs_[size_ - 1]);
  }

  // this = this × factor + addend
  void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) append(static_cast<std::uint32_t>(carry));
  }

  void shift_left(std::size_t bits) {
    if (size_ == 0) return;
    const std::size_t whole = bits / 32;
    const unsigned part = bits % 32;
    if (part != 0) {
      const std::uint32_t out = limbs_[size_ - 1] >> (32 - part);
      for (std::size_t i = size_ - 1; i > 0; --i) {
        limbs_[i] = limbs_[i] << part | limbs_[i - 1] >> (32 - part);
      }
      limbs_[0] <<= part;
      if (out != 0) append(out);
    }
    if (whole != 0) {
      if (size_ + whole > kLimbs) throw InternalError("decimal conversion out of room");
      for (std::size_t i = size_; i-- > 0;) limbs_[i + whole] = limbs_[i];
      for (std::size_t i = 0; i < whole; ++i) limbs_[i] = 0;
      size_ += whole;
    }
  }

  // this -= other, which is at most this
  void subtract(const WideUnsigned& other) {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t taken = std::uint64_t{i < other.size_ ? other.limbs_[i] : 0} + borrow;
      borrow = limbs_[i] < taken ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - taken);
    }
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  friend bool operator<(const WideUnsigned& a, const WideUnsigned& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    }
    return false;
  }

 private:
  void append(std::uint32_t limb) {
    if (size_ == kLimbs) throw InternalError("decimal conversion out of room");
    limbs_[size_++] = limb;
  }

  std::array<std::uint32_t, kLimbs> limbs_{};
  std::size_t size_;
};

void multiply_by_power_of_five(WideUnsigned& number, std::int64_t power) {
  constexpr std::uint32_t kFiveToThe13 = 1'220'703'125;  // the largest power of five in 32 bits
  for (; power >= 13; power -= 13) number.multiply_add(kFiveToThe13, 0);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 5;
  number.multiply_add(rest, 0);
}

// The next bit of numerator / denominator, which lies in [0, 2): taken off the numerator,
// which is then doubled for the bit after it.
bool take_quotient_bit(WideUnsigned& numerator, const WideUnsigned& denominator) {
  const bool bit = !(numerator < denominator);
  if (bit) numerator.subtract(denominator);
  numerator.shift_left(1);
  return bit;
}

// The double nearest to numerator / denominator × 2^scale, both positive, by long division:
// as many quotient bits as the double holds at that magnitude, one more to round by, and
// whether anything remains after it.
double nearest_quotient(WideUnsigned numerator, WideUnsigned denominator, std::int64_t scale) {
  // Aligned so that the quotient lies in [1, 2) and the value in [2^binary, 2^(binary + 1)).
  std::int64_t binary = static_cast<std::int64_t>(numerator.bit_length()) -
                        static_cast<std::int64_t>(denominator.bit_length());
  if (binary >= 0) {
    denominator.shift_left(static_cast<std::size_t>(binary));
  } else {
    numerator.shift_left(static_cast<std::size_t>(-binary));
  }
  if (numerator < denominator) {
    numerator.shift_left(1);
    --binary;
  }
  binary += scale;
  if (binary > 1023) return std::numeric_limits<double>::infinity();
  // A normal double holds 53 bits; below 2^-1022 a subnormal holds one fewer per halving,
  // down to none for a value under the smallest subnormal 2^-1074, which can only round to
  // that or to zero.
  const std::int64_t precision = binary >= -1022 ? 53 : binary + 1075;
  if (precision < 0) return 0.0;  // under 2^-1075, half the smallest subnormal
  std::uint64_t significand = 0;
  for (std::int64_t i = 0; i < precision; ++i) {
    significand = significand * 2 + (take_quotient_bit(numerator, denominator) ? 1 : 0);
  }
  const bool half_or_more = take_quotient_bit(numerator, denominator);
  const bool more_than_half = half_or_more && !numerator.is_zero();
  if (more_than_half || (half_or_more && significand % 2 == 1)) ++significand;
  // A subnormal's bits are its significand. A normal one's significand, in [2^52, 2^53], is
  // added onto its exponent field less one, so that the leading bit makes up that one; a
  // rounding carry to 2^53 then moves on into the exponent, and past 2^1023 makes infinity.
  const std::uint64_t bits =
      binary >= -1022 ? (static_cast<std::uint64_t>(binary + 1022) << 52) + significand
                      : significand;
  return std::bit_cast<double>(bits);
}

}  // namespace

double nearest_double(std::string_view mantissa, long exponent) {
  // Where the significant digits start and end in the text, and how many digits stand before
  // the point.
  std::size_t first = std::string_view::npos;
  std::size_t last = 0;
  std::int64_t digit_count = 0;
  std::int64_t integer_digits = -1;
  std::int64_t first_index = 0;
  std::int64_t last_index = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.') {
      integer_digits = digit_count;
      continue;
    }
    if (mantissa[i] != '0') {
      if (first == std::string_view::npos) {
        first = i;
        first_index = digit_count;
      }
      last = i;
      last_index = digit_count;
    }
    ++digit_count;
  }
  if (first == std::string_view::npos) return 0.0;
  if (integer_digits < 0) integer_digits = digit_count;

  // The value is the significant digits, as an integer, × 10^power; its leading digit stands
  // at 10^magnitude.
  const std::int64_t significant = last_index - first_index + 1;
  std::int64_t power = exponent + integer_digits - 1 - last_index;
  const std::int64_t magnitude = significant - 1 + power;
  if (magnitude > 308) return std::numeric_limits<double>::infinity();  // 1e309 and more
  if (magnitude < -324) return 0.0;  // under 1e-324, below half the smallest subnormal

  // Up to 15 digits are exact in a double, as are powers of ten up to 10^22, and one
  // multiplication or division of exact operands is correctly rounded.
  if (kArithmeticInDouble && significant <= 15 && power >= -22 && power <= 22) {
    std::uint64_t digits = 0;
    for (std::size_t i = first; i <= last; ++i) {
      if (mantissa[i] != '.') digits = digits * 10 + static_cast<std::uint64_t>(mantissa[i] - '0');
    }
    const auto exact = static_cast<double>(digits);
    return power >= 0 ? exact * kExactPowersOfTen[static_cast<std::size_t>(power)]
                      : exact / kExactPowersOfTen[static_cast<std::size_t>(-power)];
  }

  // Otherwise exactly: the digits, nine at a time, as a wide integer.
  WideUnsigned digits(0);
  std::uint32_t chunk = 0;
  std::uint32_t chunk_scale = 1;
  std::int64_t read = 0;
  for (std::size_t i = first; i <= last && read < kExactDigits; ++i) {
    if (mantissa[i] == '.') continue;
    chunk = chunk * 10 + static_cast<std::uint32_t>(mantissa[i] - '0');
    chunk_scale *= 10;
    ++read;
    if (chunk_scale == 1'000'000'000) {
      digits.multiply_add(chunk_scale, chunk);
      chunk = 0;
      chunk_scale = 1;
    }
  }
  if (read < significant) {
    // The digits left unread end in a non-zero one: a 1 after those read stands for them.
    chunk = chunk * 10 + 1;
    chunk_scale *= 10;
    power += significant - read - 1;
  }
  digits.multiply_add(chunk_scale, chunk);

  // digits × 10^power = digits × 5^power × 2^power
  if (power >= 0) {
    multiply_by_power_of_five(digits, power);
    return nearest_quotient(digits, WideUnsigned(1), power);
  }
  WideUnsigned five_to_the_power(1);
  multiply_by_power_of_five(five_to_the_power, -power);
  return nearest_quotient(digits, five_to_the_power, power);
}

}  // namespace morvel_macros
