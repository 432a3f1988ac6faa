// The rows written in place against the same rows formed field by field:
// the station remembered from the tangent before must be the one the row
// names, in every notation, with equations, curves cut by the quarter
// rule, and carried speed (whose critical station comes between).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study/common/csv.h"
#include "study/common/number_text.h"
#include "study/common/result_names.h"
#include "study/profile/profile_rows.h"

namespace {

std::string field(std::optional<float> value) { return value ? shortest_text(*value) : ""; }

// The row as its columns say, one field at a time.
std::string reference_row(const Profile& names, Direction direction, const CheckedTangent& c,
                          const StationStyle& stations) {
  std::string row;
  append_csv_field(row, names.alignment);
  row += ",";
  append_csv_field(row, names.name);
  row += "," + std::string(direction_name(direction)) + "," +
         table_station(names, c.tangent.from_station, stations) + "," +
         table_station(names, c.tangent.to_station, stations) + "," + field(c.tangent.grade) + "," +
         field(c.tangent.length) + "," + field(c.result.crawl_speed) + "," +
         field(c.result.critical_length) + "," + std::string(outcome_name(c.result.outcome));
  if (c.carried) {
    row += "," + field(c.carried->speed_in) + "," + field(c.carried->speed_out) + ",";
    if (c.carried->critical_station)
      row += table_station(names, *c.carried->critical_station, stations);
    row += "," + std::string(chain_link_name(c.carried->link));
  }
  return row + "\n";
}

TEST(ProfileRows, AreTheRowsFormedFieldByField) {
  // Long climbs and falls with curves, two station equations, names that
  // need quotes.
  Profile road{"Main, north", "FG \"final\"", {}};
  const double points[][2] = {{0, 100},         {600, 130},  {900, 131},    {1500, 100},
                              {1500.25, 100.5}, {2400, 160}, {2400.5, 160}, {3000, 120},
                              {3600, 150},      {4000, 151}};
  for (const auto& [station, elevation] : points)
    road.pvis.push_back({station, elevation, {}, 40, 40});
  road.equations = {{1000, 5000}, {2500, 100}};
  road.unit = LengthUnit::us_survey_foot;
  for (const StationNotation notation : {StationNotation::decimal, StationNotation::plus})
    for (const CurveRule curves : {CurveRule::pvi, CurveRule::quarter})
      for (const bool carry : {false, true})
        for (const Direction direction : {Direction::forward, Direction::reverse}) {
          const StationStyle stations{notation, road.unit};
          SpeedChain chain(HighwayKind::two_lane, 70);
          ProfileRowWriter writer(road, direction, stations);
          std::string written, expected;
          for (const Tangent& t : tangents_of(road, direction, curves)) {
            const CheckedTangent c =
                check_tangent(t, HighwayKind::two_lane, 70, carry ? &chain : nullptr);
            writer.append(written, c);
            expected += reference_row(road, direction, c, stations);
          }
          EXPECT_EQ(written, expected) << int(notation) << int(curves) << carry << int(direction);
        }
}

}  // namespace
