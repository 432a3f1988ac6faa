// The report's number field by exact decimal expansion: the reference that
// field_sweep.sh holds format_fixed_into to. A float is m * 2^e with m below
// 2^24, so its exact value is the integer m * 2^e (e >= 0, at most 39
// digits) or m * 5^-e / 10^-e (e < 0, at most 112 digits before the point
// is placed). That integer is held in base 10^9 limbs on the stack and the
// field is read off its decimal digits, with no floating-point arithmetic,
// no printf and no std::to_chars, so it shares no code with either of the
// report's paths. The report wrote its fields this way until the general
// path moved onto std::to_chars (bench/README.md).
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

// As format_fixed (report/format_fixed.h).
std::string exact_expansion_field(float value, int width, int decimals);

namespace {

constexpr std::uint32_t limb_base = 1000000000;
constexpr int limb_digits = 9;
constexpr std::array<std::uint32_t, limb_digits> powers_of_ten = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// An unsigned integer of up to 117 decimal digits, least significant limb
// first: room for 2^24 * 5^149 plus the carry of rounding.
class DecimalInteger {
 public:
  explicit DecimalInteger(std::uint32_t value) {
    if (value != 0) push(value);
  }

  // factor must be at most 2^31 so that limb * factor + carry fits 64 bits.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % limb_base);
      carry = product / limb_base;
    }
    while (carry != 0) {
      push(static_cast<std::uint32_t>(carry % limb_base));
      carry /= limb_base;
    }
  }

  // Adds 10^position.
  void add_power_of_ten(long long position) {
    int index = static_cast<int>(position / limb_digits);
    std::uint32_t addend = powers_of_ten[static_cast<std::size_t>(position % limb_digits)];
    while (addend != 0) {
      if (index == size_) push(0);
      const std::uint32_t sum = limbs_[index] + addend;
      limbs_[index] = sum % limb_base;
      addend = sum / limb_base;
      ++index;
    }
  }

  // The decimal digit worth 10^position; 0 beyond the number.
  int digit(long long position) const {
    const long long index = position / limb_digits;
    if (index >= size_) return 0;
    const std::uint32_t power = powers_of_ten[static_cast<std::size_t>(position % limb_digits)];
    return static_cast<int>(limbs_[static_cast<std::size_t>(index)] / power % 10);
  }

  // Whether any digit worth less than 10^position is nonzero.
  bool any_digit_below(long long position) const {
    const long long index = position / limb_digits;
    if (index >= size_) return size_ != 0;
    for (long long i = 0; i < index; ++i)
      if (limbs_[static_cast<std::size_t>(i)] != 0) return true;
    const std::uint32_t power = powers_of_ten[static_cast<std::size_t>(position % limb_digits)];
    return limbs_[static_cast<std::size_t>(index)] % power != 0;
  }

  long long digit_count() const {
    if (size_ == 0) return 0;
    long long count = (size_ - 1) * limb_digits;
    for (std::uint32_t top = limbs_[size_ - 1]; top != 0; top /= 10) ++count;
    return count;
  }

 private:
  void push(std::uint32_t limb) { limbs_[size_++] = limb; }

  std::array<std::uint32_t, 13> limbs_{};
  int size_ = 0;
};

// The exact value of a finite float as digits * 10^-scale.
struct ExactDecimal {
  DecimalInteger digits{0};
  long long scale = 0;
};

ExactDecimal exact_decimal_of(std::uint32_t bits) {
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int exponent = -149;  // zero and the subnormals
  if (biased_exponent != 0) {
    mantissa |= 0x800000;
    exponent = static_cast<int>(biased_exponent) - 150;
  }
  // Trailing zero bits only lengthen the expansion with zeros.
  while (mantissa != 0 && mantissa % 2 == 0 && exponent < 0) {
    mantissa /= 2;
    ++exponent;
  }
  ExactDecimal exact{DecimalInteger(mantissa), 0};
  // m * 2^-k = m * 5^k / 10^k. Powers 5^13 and 2^30 at a time keep every
  // factor within what multiply accepts.
  for (; exponent <= -13; exponent += 13, exact.scale += 13) exact.digits.multiply(1220703125);
  for (; exponent < 0; ++exponent, ++exact.scale) exact.digits.multiply(5);
  for (; exponent >= 30; exponent -= 30) exact.digits.multiply(1u << 30);
  if (exponent > 0) exact.digits.multiply(1u << exponent);
  return exact;
}

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// `text` left in a field of `width`, or asterisks when it does not fit.
std::string word_field(std::string_view text, int width) {
  if (static_cast<std::size_t>(width) < text.size()) return asterisks(width);
  std::string field(text);
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

}  // namespace

std::string exact_expansion_field(float value, int width, int decimals) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  if ((bits & 0x7F800000) == 0x7F800000) {
    if ((bits & 0x7FFFFF) != 0) return word_field(" NaN", width);  // any sign or payload
    return word_field(negative ? " -Infinity" : " Infinity", width);
  }

  ExactDecimal exact = exact_decimal_of(bits);
  // The digit of the rounded value worth 10^-decimals sits at position
  // `shift` of exact.digits; a negative shift means trailing zeros.
  const long long shift = exact.scale - decimals;
  if (shift > 0) {
    const int first_dropped = exact.digits.digit(shift - 1);
    const bool beyond_half = exact.digits.any_digit_below(shift - 1);
    const bool odd = exact.digits.digit(shift) % 2 != 0;
    if (first_dropped > 5 || (first_dropped == 5 && (beyond_half || odd)))
      exact.digits.add_power_of_ten(shift);
  }
  const auto rounded_digit = [&](long long position) {
    return position + shift < 0 ? 0 : exact.digits.digit(position + shift);
  };

  const long long count = exact.digits.digit_count();
  const long long rounded_length = count == 0 || count <= shift ? 0 : count - shift;
  const bool shows_minus = negative && rounded_length > 0;
  const long long integer_digits = rounded_length > decimals ? rounded_length - decimals : 0;
  const long long needed = (shows_minus ? 1 : 0) + integer_digits + 1 + decimals;
  if (needed > width) return asterisks(width);

  std::string field(static_cast<std::size_t>(width), ' ');
  std::size_t at = field.size();
  for (long long position = 0; position < decimals; ++position)
    field[--at] = static_cast<char>('0' + rounded_digit(position));
  field[--at] = '.';
  for (long long position = decimals; position < decimals + integer_digits; ++position)
    field[--at] = static_cast<char>('0' + rounded_digit(position));
  if (integer_digits == 0 && needed < width) field[--at] = '0';
  if (shows_minus) field[--at] = '-';
  return field;
}
