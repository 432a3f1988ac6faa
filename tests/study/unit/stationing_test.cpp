// Stations as the plans show them: station equations, plus notation both
// ways, and the warnings a profile's geometry gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "study/profile/plus_notation.h"
#include "study/profile/profile_warnings.h"
#include "study/profile/station_equation.h"
#include "study/profile/station_text.h"

namespace {

// A station before the first equation is unchanged. After that the last equation reached gives the
// offset: 1200 is 200 past internal 1000, shown as 0 + 200, and 1750.25 is 250.25 past 1500, shown
// as 2000 + 250.25. An equation already holds at its own station.
TEST(StationEquations, TheLastEquationAtOrBeforeTheStationCounts) {
  // Chainage restarting at 0 after internal 1000, then jumping ahead.
  const StationEquation equations[] = {{1000, 0}, {1500, 2000}};
  const struct {
    double internal, shown;
  } cases[] = {{0, 0}, {999.5, 999.5}, {1000, 0}, {1200, 200}, {1500, 2000}, {1750.25, 2250.25}};
  for (const auto& c : cases) EXPECT_EQ(plan_station(equations, c.internal), c.shown) << c.internal;
  // Without equations the value comes back untouched, with no rounding.
  EXPECT_EQ(plan_station({}, 1234.5678), 1234.5678);
}

// A whole station is 1000 m with three decimals, or 100 ft with two, and the rest is padded with
// zeros to full width. The sign stands before the whole stations, even when they are 0, and a
// value that rounds to zero loses it.
TEST(PlusNotation, WritesWholeStationsAPlusAndTheRest) {
  const struct {
    double value;
    LengthUnit unit;
    const char* text;
  } cases[] = {
      {12300, LengthUnit::metre, "12+300.000"},
      {12005.25, LengthUnit::metre, "12+005.250"},
      {0, LengthUnit::metre, "0+000.000"},
      {999.9996, LengthUnit::metre, "1+000.000"},  // rounded first, then split
      {-50, LengthUnit::metre, "-0+050.000"},
      {-0.0001, LengthUnit::metre, "0+000.000"},
      {3150, LengthUnit::international_foot, "31+50.00"},
      {3105.5, LengthUnit::us_survey_foot, "31+05.50"},
      {99.996, LengthUnit::international_foot, "1+00.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(plus_text(c.value, c.unit), c.text) << c.value;
}

// The rest must be less than one whole station, so 1+1000 in metres is refused rather than read as
// 2000. The minus of -0+050 applies to the entire value although the whole part is zero. Signs or
// spaces after the plus, fractions before it and a missing side or plus give no value.
TEST(PlusNotation, ReadsWhatPlansWrite) {
  const struct {
    const char* text;
    LengthUnit unit;
    std::optional<double> value;
  } cases[] = {
      {"12+300.5", LengthUnit::metre, 12300.5},
      {"31+50", LengthUnit::international_foot, 3150},
      {"0+000", LengthUnit::metre, 0},
      {"-0+050", LengthUnit::metre, -50},
      {"31+05.50", LengthUnit::us_survey_foot, 3105.5},
      {"1+100", LengthUnit::international_foot, std::nullopt},  // past one station of 100 ft
      {"1+1000", LengthUnit::metre, std::nullopt},
      {"12+", LengthUnit::metre, std::nullopt},
      {"+300", LengthUnit::metre, std::nullopt},
      {"1.5+300", LengthUnit::metre, std::nullopt},
      {"12+-3", LengthUnit::metre, std::nullopt},
      {"12+ 3", LengthUnit::metre, std::nullopt},
      {"12300", LengthUnit::metre, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_plus(c.text, c.unit), c.value) << c.text;
}

TEST(StationText, ThroughTheEquationsThenInTheNotationAsked) {
  Profile profile{"A", "P", {}};
  profile.equations = {{1000, 5000}};
  const StationStyle decimal{};
  const StationStyle plus_metres{StationNotation::plus, LengthUnit::metre};
  const StationStyle plus_feet{StationNotation::plus, LengthUnit::international_foot};
  EXPECT_EQ(table_station(profile, 1200.125, decimal), "5200.125");
  // 5200.125 is exact in binary and lies midway between two candidates; the tie goes to the even
  // digit, hence .12.
  EXPECT_EQ(short_station(profile, 1200.125, decimal), "5200.12");
  // 999 lies before the equation at 1000, so it is shown as it is.
  EXPECT_EQ(table_station(profile, 999, plus_metres), "0+999.000");
  EXPECT_EQ(table_station(profile, 1200.125, plus_metres), "5+200.125");
  // Metres written back in the file's feet: 960.12 m is 3150 ft.
  profile.equations.clear();
  EXPECT_EQ(table_station(profile, 960.12, plus_feet), "31+50.00");
}

TEST(ProfileWarnings, OverlappingCurvesAndPvisOutsideTheAlignment) {
  Profile profile{"A", "P", {}};
  profile.pvis = {
      {0, 100, {}, 0, 0}, {100, 102, {}, 70, 70}, {200, 101, {}, 40, 40}, {400, 104, {}, 0, 0}};
  // Writes whole numbers only, which keeps the expected texts independent of any station notation.
  const StationWriter plain = [](double station) { return std::to_string(int(station)); };
  // The 70 m after PVI 2 and the 40 m before PVI 3 share a tangent of 100 m. With the alignment's
  // ends not yet set, the overlap is the only warning.
  EXPECT_EQ(
      profile_warnings(profile, plain),
      std::vector<std::string>{"profile \"P\" of alignment \"A\": the vertical curves at PVI 2 "
                               "(station 100) and PVI 3 (station 200) overlap: 110 m of curve "
                               "on a tangent of 100 m"});
  profile.alignment_start = 10;
  profile.alignment_end = 390;
  const std::vector<std::string> lines = profile_warnings(profile, plain);
  // The overlap is still reported and comes first, followed by the PVI before the start and the
  // one past the end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "profile \"P\" of alignment \"A\": PVI 1 at station 0 lies before the start "
            "of its alignment at 10");
  EXPECT_EQ(lines[2],
            "profile \"P\" of alignment \"A\": PVI 4 at station 400 lies past the end "
            "of its alignment at 390");
  // Curves that just fit, inside the alignment: nothing to say.
  profile.pvis[2].curve_before = 30;
  // 70 + 30 fills the 100 m exactly, and the first and last PVIs sit right on the alignment's
  // ends; neither limit counts as crossed when it is just met.
  profile.alignment_start = 0;
  profile.alignment_end = 400;
  EXPECT_TRUE(profile_warnings(profile, plain).empty());
}

}  // namespace
