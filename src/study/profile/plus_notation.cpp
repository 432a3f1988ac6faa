// The split is made on an integer count of the last decimal place, so the
// two parts never disagree about a value that rounds up to a whole station.
#include "study/profile/plus_notation.h"

#include <cmath>
#include <string>

#include "study/common/number_text.h"

namespace {

struct Stationing {
  double station;   // the length of one station in the unit
  int decimals;     // written past the point
  int plus_digits;  // whole digits past the plus
};

Stationing stationing_of(LengthUnit unit) {
  if (unit == LengthUnit::metre) return {1000, 3, 3};
  return {100, 2, 2};
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string plus_text(double value, LengthUnit unit) {
  const Stationing s = stationing_of(unit);
  if (!std::isfinite(value)) return decimal_text(value);
  const double per_unit = std::pow(10.0, s.decimals);
  // Counts of the last decimal: exact in a double far beyond any road.
  const double counts = std::nearbyint(std::fabs(value) * per_unit);
  const double per_station = s.station * per_unit;
  const double stations = std::floor(counts / per_station);
  const double rest = counts - stations * per_station;
  std::string text = value < 0 && counts > 0 ? "-" : "";
  text += rounded_text(stations, 0);
  text += '+';
  std::string digits = rounded_text(rest, 0);
  const std::size_t width = std::size_t(s.plus_digits + s.decimals);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  text += digits.substr(0, digits.size() - std::size_t(s.decimals));
  text += '.';
  text += digits.substr(digits.size() - std::size_t(s.decimals));
  return text;
}

std::optional<double> parse_plus(std::string_view text, LengthUnit unit) {
  const std::size_t plus = text.find('+');
  if (plus == std::string_view::npos) return std::nullopt;
  std::string_view whole = text.substr(0, plus);
  const std::string_view part = text.substr(plus + 1);
  const bool negative = !whole.empty() && whole.front() == '-';
  if (negative) whole.remove_prefix(1);
  if (!all_digits(whole) || part.empty() || part.front() < '0' || part.front() > '9' ||
      !is_plain_notation(part))
    return std::nullopt;
  const std::optional<double> stations = parse_decimal(whole);
  const std::optional<double> past = parse_decimal(part);
  const double station = stationing_of(unit).station;
  if (!stations || !past || !(*past < station)) return std::nullopt;
  const double value = *stations * station + *past;
  return negative ? -value : value;
}
