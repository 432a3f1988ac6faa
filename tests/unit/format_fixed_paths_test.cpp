// The report's field has a short path for values that scale into 64 bits
// and std::to_chars's exact fixed form for everything else: both must give
// the same field for every float, width and number of decimals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "report/format_fixed.h"

namespace {

void expect_same_field(float value, int width, int decimals) {
  EXPECT_EQ(format_fixed(value, width, decimals), format_fixed_general(value, width, decimals))
      << "bits " << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec << ", width "
      << width << ", decimals " << decimals;
}

TEST(FormatFixedPaths, AgreeOnRandomFloats) {
  std::mt19937 bits(20261222);
  for (int i = 0; i < 200000; ++i) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    expect_same_field(value, 8, static_cast<int>(i % 4));
    if (HasFailure()) return;
  }
}

// Values a report really shows, and the ties and carries of their fields.
TEST(FormatFixedPaths, AgreeOnFieldSizedValues) {
  std::mt19937 draw(7);
  std::uniform_real_distribution<float> magnitude(-2e5f, 2e5f);
  for (int i = 0; i < 200000; ++i) {
    const float value = i % 2 == 0 ? magnitude(draw) : static_cast<float>(i) / 8;
    for (int decimals = 0; decimals <= 3; ++decimals) expect_same_field(value, 7, decimals);
    if (HasFailure()) return;
  }
}

TEST(FormatFixedPaths, AgreeAtTheEdgesOfTheShortPath) {
  const float edges[] = {0.0f, -0.0f, 1e-45f, -1e-45f,    1.1754944e-38f, 0.015625f,    0.125f,
                         0.5f, 2.5f,  1e10f,  9.9999e17f, 1.8e19f,        3.4028235e38f};
  for (const float value : edges)
    for (int decimals = 0; decimals <= 12; ++decimals)
      for (int width = 1; width <= 40; width += 13) expect_same_field(value, width, decimals);
}

}  // namespace
