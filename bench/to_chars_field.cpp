// The report's number field laid out around std::to_chars: the candidate
// that field_sweep.sh holds against format_fixed_into. The fixed form with a
// precision rounds the exact stored binary value half to even by integer
// arithmetic alone, so it depends on neither the rounding mode nor the
// locale; what is left here is the field's own layout. It matches on every
// float in every field the report uses, but costs some 3,800 more
// instructions in a typical run (bench/README.md), so the report keeps the
// exact expansion with its 64-bit short path.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// `word` left in the field, or asterisks when it does not fit.
void word_into(std::string_view word, int width, char* out) {
  if (static_cast<std::size_t>(width) < word.size()) {
    std::fill(out, out + width, '*');
    return;
  }
  std::fill(std::copy(word.begin(), word.end(), out), out + width, ' ');
}

}  // namespace

// As format_fixed_into (report/format_fixed.h).
void to_chars_field_into(float value, int width, int decimals, char* out);

void to_chars_field_into(float value, int width, int decimals, char* out) {
  if (std::isnan(value)) return word_into(" NaN", width, out);
  if (std::isinf(value)) return word_into(value < 0 ? " -Infinity" : " Infinity", width, out);
  // to_chars writes the magnitude with a 0 before the point where the
  // integer part is zero, so a field that fits needs one character more
  // than its width at most; a longer text never fits.
  std::array<char, 64> room;
  std::vector<char> wide_room(static_cast<std::size_t>(width) < room.size()
                                  ? 0
                                  : static_cast<std::size_t>(width) + 1);
  char* const text = wide_room.empty() ? room.data() : wide_room.data();
  const auto [end, error] = std::to_chars(text, text + width + 1, std::fabs(value),
                                          std::chars_format::fixed, decimals);
  if (error != std::errc{}) return std::fill(out, out + width, '*');
  std::string_view digits(text, static_cast<std::size_t>(end - text));
  const bool integer_part = digits.front() != '0';
  if (!integer_part) digits.remove_prefix(1);
  const bool minus = std::signbit(value) && digits.find_first_not_of("0.") != digits.npos;
  // With no decimals to_chars writes no point; the field always has one.
  const int needed = (minus ? 1 : 0) + static_cast<int>(digits.size()) + (decimals == 0 ? 1 : 0);
  if (needed > width) return std::fill(out, out + width, '*');
  char* at = out + width;
  if (decimals == 0) *--at = '.';
  at -= digits.size();
  std::memcpy(at, digits.data(), digits.size());
  if (!integer_part && needed < width) *--at = '0';
  if (minus) *--at = '-';
  std::fill(out, at, ' ');
}
