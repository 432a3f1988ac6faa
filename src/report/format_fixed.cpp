// The fixed-width number field. A float is m * 2^e with m below 2^24; when
// m * 10^decimals fits 64 bits, as it does for every field of a typical
// report, the rounded field is one shift and one comparison away, laid out
// from the right with no floating-point arithmetic. Everything else (many
// decimals, large values, NaN and the infinities) takes std::to_chars's
// fixed form with a precision, which expands the exact binary value and
// rounds it half to even by integer arithmetic, so neither path depends on
// the rounding mode or the locale. to_chars costs some 700 instructions a
// field against the short path's 160, hence the two.
#include "report/format_fixed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void fill_asterisks(char* out, int width) { std::fill(out, out + width, '*'); }

// `word` left in a field of `width`, or asterisks when it does not fit.
void word_into(std::string_view word, int width, char* out) {
  if (static_cast<std::size_t>(width) < word.size()) return fill_asterisks(out, width);
  std::fill(std::copy(word.begin(), word.end(), out), out + width, ' ');
}

// The field of `rounded`, the value times 10^decimals rounded to an
// integer, into the `width` characters at `out`, written from the right in
// one pass over its digits; asterisks when it needs more than that.
void field_of_rounded(bool negative, std::uint64_t rounded, int width, int decimals, char* out) {
  char* const end = out + width;
  char* at = end;
  if (decimals + 1 > width) {
    fill_asterisks(out, width);
    return;
  }
  std::uint64_t rest = rounded;
  for (int position = 0; position < decimals; ++position) {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  *--at = '.';
  const char* const point = at;
  for (; rest != 0; rest /= 10) {
    if (at == out) {
      fill_asterisks(out, width);
      return;
    }
    *--at = static_cast<char>('0' + rest % 10);
  }
  // A minus only before a digit that is not zero; a zero before the point
  // where there is room for it beside the minus.
  const long minus = negative && rounded != 0 ? 1 : 0;
  const long room = at - out;
  if (room < minus) {
    fill_asterisks(out, width);
    return;
  }
  if (at == point && room > minus) *--at = '0';
  if (minus != 0) *--at = '-';
  while (at > out) *--at = ' ';
}

constexpr std::uint64_t powers_of_ten_to_10[] = {
    1ULL,       10ULL,       100ULL,       1000ULL,       10000ULL,      100000ULL,
    1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL};

// m * 2^e * 10^decimals rounded half to even, when every step fits 64 bits:
// m below 2^24 times 10^decimals up to 10^10 stays below 2^58, and a left
// shift of up to 5 keeps it below 2^63.
bool rounded_in_64_bits(std::uint32_t bits, int decimals, std::uint64_t& rounded) {
  if (decimals < 0 || decimals > 10) return false;
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  std::uint64_t mantissa = bits & 0x7FFFFF;
  int exponent = -149;  // zero and the subnormals
  if (biased_exponent != 0) {
    mantissa |= 0x800000;
    exponent = static_cast<int>(biased_exponent) - 150;
  }
  const std::uint64_t scaled = mantissa * powers_of_ten_to_10[decimals];
  if (exponent >= 0) {
    if (exponent > 5) return false;
    rounded = scaled << exponent;
    return true;
  }
  const int shift = -exponent;
  if (shift >= 60) {
    // scaled is below 2^58, so the value is below a quarter of the last
    // decimal's unit: it rounds to zero.
    rounded = 0;
    return true;
  }
  const std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool up = remainder > half || (remainder == half && quotient % 2 != 0);
  rounded = quotient + (up ? 1 : 0);
  return true;
}

// The general path: any finite value, NaN or infinity, by to_chars.
void general_field_into(float value, int width, int decimals, char* out) {
  if (std::isnan(value)) return word_into(" NaN", width, out);  // any sign or payload
  if (std::isinf(value)) return word_into(value < 0 ? " -Infinity" : " Infinity", width, out);
  // to_chars writes the magnitude, with a 0 before the point where the
  // integer part is zero: a field that fits takes at most one character
  // more than its width, and a longer text never fits.
  std::array<char, 64> room;
  std::string wide_room;
  char* text = room.data();
  if (static_cast<std::size_t>(width) >= room.size()) {
    wide_room.resize(static_cast<std::size_t>(width) + 1);
    text = wide_room.data();
  }
  const auto [end, error] =
      std::to_chars(text, text + width + 1, std::fabs(value), std::chars_format::fixed, decimals);
  if (error != std::errc{}) return fill_asterisks(out, width);
  std::string_view digits(text, static_cast<std::size_t>(end - text));
  const bool zero_integer = digits.front() == '0';
  if (zero_integer) digits.remove_prefix(1);
  const bool minus = std::signbit(value) && digits.find_first_not_of("0.") != digits.npos;
  // With no decimals to_chars writes no point; the field always has one.
  const std::size_t needed = (minus ? 1 : 0) + digits.size() + (decimals == 0 ? 1 : 0);
  if (needed > static_cast<std::size_t>(width)) return fill_asterisks(out, width);
  char* at = out + width;
  if (decimals == 0) *--at = '.';
  at = std::copy_backward(digits.begin(), digits.end(), at);
  if (zero_integer && needed < static_cast<std::size_t>(width)) *--at = '0';
  if (minus) *--at = '-';
  std::fill(out, at, ' ');
}

}  // namespace

std::string format_fixed_general(float value, int width, int decimals) {
  std::string field(static_cast<std::size_t>(width), ' ');
  general_field_into(value, width, decimals, field.data());
  return field;
}

void format_fixed_into(float value, int width, int decimals, char* out) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint64_t rounded = 0;
  if ((bits & 0x7F800000) != 0x7F800000 && rounded_in_64_bits(bits, decimals, rounded)) {
    field_of_rounded((bits >> 31) != 0, rounded, width, decimals, out);
    return;
  }
  general_field_into(value, width, decimals, out);
}

std::string format_fixed(float value, int width, int decimals) {
  std::string field(static_cast<std::size_t>(width), ' ');
  format_fixed_into(value, width, decimals, field.data());
  return field;
}
