// The plain-notation check comes first because gradecheck's conversion
// accepts more than a CSV cell should mean a number: D and Q exponents, a
// sign standing for the exponent letter (6+2 is 600), an exponent letter
// with no digits after it.
#include "study/common/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "input/number.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Moves `pos` past a run of digits; false when there was none.
bool skip_digits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  return pos > start;
}

}  // namespace

bool is_plain_notation(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  bool digits = skip_digits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    digits = skip_digits(text, pos) || digits;
  }
  if (!digits) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (!skip_digits(text, pos)) return false;
  }
  return pos == text.size();
}

NumberText parse_number_text(std::string_view text) {
  if (!is_plain_notation(text)) return {NumberTextStatus::not_a_number, 0};
  const NumberResult converted = convert_number(text);
  // Plain notation always passes gradecheck's character check, so the only
  // failure left is a value beyond single precision.
  if (converted.failure != NumberFailure::none) return {NumberTextStatus::out_of_range, 0};
  return {NumberTextStatus::ok, converted.value};
}

namespace {

// The double nearest to a plain decimal without an exponent of at most 15
// digits, or nothing for any other text. m below 10^15 < 2^53 and 10^f are
// exact doubles, so the one division rounds once to the double nearest the
// number. Counting every digit, leading zeros too, keeps the check to one
// comparison.
std::optional<double> short_decimal(std::string_view text) {
  static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr std::size_t max_digits = 15;
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  std::uint64_t m = 0;
  const char* const whole = at;
  while (at != end && is_digit(*at)) m = m * 10 + static_cast<std::uint64_t>(*at++ - '0');
  std::size_t digits = static_cast<std::size_t>(at - whole);
  std::size_t decimals = 0;
  if (at != end && *at == '.') {
    const char* const fraction = ++at;
    while (at != end && is_digit(*at)) m = m * 10 + static_cast<std::uint64_t>(*at++ - '0');
    decimals = static_cast<std::size_t>(at - fraction);
    digits += decimals;
  }
  if (at != end || digits == 0 || digits > max_digits) return std::nullopt;
  const double magnitude = static_cast<double>(m) / powers_of_ten[decimals];
  return negative ? -magnitude : magnitude;
}

}  // namespace

// The full conversion, once it has moved trailing zeros into the power,
// performs this very division and rounds the double to float.
std::optional<NumberText> parse_short_decimal(std::string_view text) {
  const std::optional<double> value = short_decimal(text);
  if (!value) return std::nullopt;
  return NumberText{NumberTextStatus::ok, static_cast<float>(*value)};
}

char* append_shortest(char* out, float value) {
  return std::to_chars(out, out + shortest_float_chars, value).ptr;
}

std::string shortest_text(float value) {
  char text[shortest_float_chars];
  return std::string(text, append_shortest(text, value));
}

void append_shortest(std::string& out, std::optional<float> value) {
  if (!value) return;
  char text[shortest_float_chars];
  out.append(text, append_shortest(text, *value));
}

// std::from_chars rounds correctly; it takes no leading plus, which plain
// notation allows, and more than plain notation ("inf", "nan"), which the
// check before it keeps out.
std::optional<double> parse_decimal(std::string_view text) {
  // Stations and elevations are nearly always short decimals, for which
  // one division is as exact as std::from_chars, and several times faster.
  if (const std::optional<double> value = short_decimal(text)) return value;
  if (!is_plain_notation(text)) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string decimal_text(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string rounded_text(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  std::array<char, 400> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  std::string out(text.data(), result.ptr);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

NumberText NumberMemo::parse(std::string_view text) {
  if (text.empty() || text.size() > max_token_bytes) return parse_number_text(text);
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  Slot& slot = table_[hash % slots];
  if (slot.length == text.size() && std::memcmp(slot.bytes.data(), text.data(), text.size()) == 0)
    return slot.value;
  slot.length = static_cast<std::uint8_t>(text.size());
  std::memcpy(slot.bytes.data(), text.data(), text.size());
  slot.value = parse_number_text(text);
  return slot.value;
}
