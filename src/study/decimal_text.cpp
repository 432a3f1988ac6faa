// std::from_chars rounds correctly; it takes no leading plus, which plain
// notation allows, and more than plain notation ("inf", "nan"), which the
// check before it keeps out.
#include "study/decimal_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "study/number_text.h"

std::optional<double> parse_decimal(std::string_view text) {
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
