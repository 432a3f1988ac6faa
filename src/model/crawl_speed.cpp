// Highway type recognition, the crawl speed and the crawl check. The crawl
// speed is one exponential decay per kind, fitted on its own: it lies close
// to the curve's lower_speed but is not the same function.
#include "model/crawl_speed.h"

#include <array>

#include "model/fitted_piece.h"

namespace {

using Type = std::array<char, highway_type_width>;

// The keyword blank-padded to the width of the field.
constexpr Type padded(std::string_view keyword) {
  Type type{};
  type.fill(' ');
  for (std::size_t i = 0; i < keyword.size(); ++i) type[i] = keyword[i];
  return type;
}

constexpr Type two_lane_keyword = padded("TWO");
constexpr Type multilane_keyword = padded("MULTI");
constexpr Type freeway_keyword = padded("FREEWAY");

// crawl_speed = exp(-(grade - a) / b) * c + d, one fit per kind.
//                                                           a     b         c          d
// clang-format off
constexpr Piece two_lane_crawl {unbounded, Form::decay_plus, 0.6f, 5.01071f, 80.11506f, 14.89308f};
constexpr Piece multilane_crawl{unbounded, Form::decay_plus, 0.7f, 3.9588f,  77.76268f, 16.0447f};
constexpr Piece freeway_crawl  {unbounded, Form::decay_plus, 0,    4.12296f, 95.674f,   14.143f};
// clang-format on

bool matches(std::string_view field, const Type& keyword) {
  return field == std::string_view(keyword.data(), keyword.size());
}

}  // namespace

HighwayKind match_highway_type(std::string_view highway_type) {
  if (matches(highway_type, two_lane_keyword)) return HighwayKind::two_lane;
  if (matches(highway_type, multilane_keyword)) return HighwayKind::multilane;
  if (matches(highway_type, freeway_keyword)) return HighwayKind::freeway;
  return HighwayKind::unrecognised;
}

Computed<float> crawl_speed_for(HighwayKind kind, float grade) {
  switch (kind) {
    case HighwayKind::two_lane:
      return stored(evaluate(two_lane_crawl, grade));
    case HighwayKind::multilane:
      return stored(evaluate(multilane_crawl, grade));
    case HighwayKind::freeway:
      return stored(evaluate(freeway_crawl, grade));
    case HighwayKind::unrecognised:
      break;
  }
  return 0.0f;
}

bool entry_near_crawl_speed(float entry_speed, float crawl_speed) {
  // Formed in double and not stored, so the margin is not rounded to float.
  const double entry_less_five = double(entry_speed) - 5;
  return entry_less_five < double(crawl_speed);
}
