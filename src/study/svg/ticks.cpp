// Ticks are whole multiples of a round step, each formed with one rounding,
// so neighbouring ticks never drift apart in their last digits.
#include "study/svg/ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace svg {

double power_of_ten(int exponent) {
  double p = 1;
  for (int i = 0; i < std::abs(exponent); ++i) p *= 10;
  return exponent < 0 ? 1 / p : p;
}

namespace {

// Decimals a step of m * 10^e needs: none for e >= 0, -e below.
int decimals_for(int exponent) { return exponent < 0 ? -exponent : 0; }

}  // namespace

Ticks linear_ticks(double low, double high, int max_count) {
  if (!std::isfinite(high - low)) {
    low = 0;
    high = 1;
  }
  if (!(high > low)) {
    low = std::floor(low) - 1;
    high = low + 2;
    // Far from zero a unit is below the spacing of the doubles there.
    if (!(high > low)) high = low + std::fabs(low) * 1e-6;
  }
  max_count = std::max(max_count, 1);
  // Start a power of ten below the estimate and take the first step that
  // gives few enough intervals, so rounding in log10 cannot matter. Below
  // 10^-300 a step would be subnormal or zero; the coarsest step then
  // still holds the data.
  int exponent =
      std::max(static_cast<int>(std::floor(std::log10((high - low) / max_count))) - 1, -300);
  for (;; ++exponent) {
    for (const int m : {1, 2, 5}) {
      // The tick i is i * m * 10^exponent, formed with one rounding.
      auto tick = [&](std::int64_t i) {
        const double whole = double(i) * m;
        return exponent < 0 ? whole / power_of_ten(-exponent) : whole * power_of_ten(exponent);
      };
      const double step = tick(1);
      const auto first = static_cast<std::int64_t>(std::floor(low / step));
      const auto last = static_cast<std::int64_t>(std::ceil(high / step));
      if (last - first > max_count) continue;
      Ticks ticks;
      ticks.decimals = decimals_for(exponent);
      for (std::int64_t i = first; i <= last; ++i) ticks.values.push_back(tick(i));
      ticks.low = ticks.values.front();
      ticks.high = ticks.values.back();
      return ticks;
    }
  }
}

Ticks log_ticks(double low, double high) {
  static constexpr std::array<int, 3> multiples = {1, 2, 5};
  const int first = static_cast<int>(std::floor(std::log10(low)));
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  Ticks ticks;
  std::vector<double> candidates;
  for (int e = first - 1; e <= last + 1; ++e)
    for (const int m : multiples) candidates.push_back(m * power_of_ten(e));
  // The widened range: the largest candidate at or below low, the smallest
  // at or above high.
  double from = candidates.front(), to = candidates.back();
  for (const double c : candidates)
    if (c <= low) from = c;
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if (*it >= high) to = *it;
  for (const double c : candidates)
    if (c >= from && c <= to) ticks.values.push_back(c);
  ticks.low = from;
  ticks.high = to;
  ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(from))));
  return ticks;
}

}  // namespace svg
