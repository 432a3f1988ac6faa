// Tangents between PVIs: the grade and length the model receives, both
// directions, and the profiles that cannot be cut into tangents.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "study/profile/tangents.h"

namespace {

// Puts PVI n on line n of an imaginary input, so a test can check the line of a reported place
// against the PVI's number. Only station, elevation and place are given; the curve lengths keep
// their defaults.
Profile profile_of(std::initializer_list<std::pair<double, double>> points) {
  Profile profile{"A", "P", {}};
  std::size_t line = 1;
  for (const auto& [station, elevation] : points)
    profile.pvis.push_back({station, elevation, TextPlace{line++, 1}});
  return profile;
}

// A tangent's fields, for comparing whole lists of them.
using TangentFields = std::tuple<double, double, double, double, float, float>;

// Leaves out measured_from, so a list compared through this says nothing about where a length
// starts. The tuples compare with plain ==, so grades and lengths must match to the last bit.
std::vector<TangentFields> fields_of(const std::vector<Tangent>& tangents) {
  std::vector<TangentFields> fields;
  for (const Tangent& t : tangents)
    fields.emplace_back(t.from_station, t.to_station, t.from_elevation, t.to_elevation, t.grade,
                        t.length);
  return fields;
}

// Grades are in percent of the run: 5 m up over 250 m is 2, 8 m down over 400 m is -2. In reverse
// the tangents come last first, with from_station above to_station, yet the length stays positive.
TEST(ProfileTangents, RunFromPviToPviInTravelOrder) {
  const Profile profile = profile_of({{0, 100}, {250, 105}, {650, 97}});
  // An empty result means the profile can be cut; a problem would be returned otherwise.
  ASSERT_FALSE(check_profile(profile));
  EXPECT_EQ(fields_of(tangents_of(profile, Direction::forward)),
            (std::vector<TangentFields>{{0, 250, 100, 105, 2.0f, 250.0f},
                                        {250, 650, 105, 97, -2.0f, 400.0f}}));
  EXPECT_EQ(fields_of(tangents_of(profile, Direction::reverse)),
            (std::vector<TangentFields>{{650, 250, 97, 105, 2.0f, 400.0f},
                                        {250, 0, 105, 100, -2.0f, 250.0f}}));
}

TEST(ProfileTangents, FormGradesFromDoubleStationsFarDownTheRoad) {
  // A kilometre past 1000 km a float station resolves 1/16 m: the run of
  // 99.9 m would come out 99.875 m and the grade 1.0012516 %.
  const Profile profile = profile_of({{1000000.3, 0}, {1000100.2, 1}});
  const std::vector<Tangent> forward = tangents_of(profile, Direction::forward);
  ASSERT_EQ(forward.size(), 1u);
  // 1 m over 99.9 m is 1.001001 %. The stations have to be subtracted as doubles and only the
  // result narrowed to float, or the exact comparison fails.
  EXPECT_EQ(forward[0].grade, 1.001001f);
  EXPECT_EQ(forward[0].length, 99.9f);
}

// Exact equality is a fair demand: in floating point a - b is exactly -(b - a), so swapping the
// ends of a tangent may change signs but no digits.
TEST(ProfileTangents, ReverseGradeIsTheForwardGradeNegated) {
  // Most of these values have no exact binary form, so the differences are rounded and a reverse
  // grade formed by another route could differ in its last bit.
  const Profile profile = profile_of({{0.1, 10.3}, {0.7, 10.2}, {13.37, 11.9}, {1e5 / 3, -7.77}});
  const std::vector<Tangent> forward = tangents_of(profile, Direction::forward);
  const std::vector<Tangent> reverse = tangents_of(profile, Direction::reverse);
  ASSERT_EQ(forward.size(), 3u);
  ASSERT_EQ(reverse.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The last tangent forward is the first in reverse, so with three of them forward 0 pairs with
    // reverse 2.
    EXPECT_EQ(reverse[2 - i].grade, -forward[i].grade) << i;
    EXPECT_EQ(reverse[2 - i].length, forward[i].length) << i;
  }
}

// Each profile must be refused with a message that starts as given and points at the offending
// PVI. The limits are those of float, about 3.4e38: a run of 1e39 m does not fit, and a rise of
// 1e37 over 1 m is 1e39 %.
TEST(ProfileTangents, RefuseProfilesThatCannotBeCut) {
  struct Case {
    const char* what;
    Profile profile;
    const char* message;
    // Empty where there is no PVI to point at, as in a profile without any.
    std::optional<std::size_t> line;  // of the PVI it names
  };
  // Halving is exact, so the rise from -huge to huge is just the largest finite double; as a
  // percentage over 1 m it is a hundred times that and no longer fits even a double.
  const double huge = std::numeric_limits<double>::max() / 2;
  const Case cases[] = {
      {"no PVI", profile_of({}),
       "profile \"P\" of alignment \"A\" has 0 PVIs; a grade needs at least two", std::nullopt},
      {"one PVI", profile_of({{5, 1}}), "profile \"P\" of alignment \"A\" has 1 PVI; a grade needs",
       1},
      {"station repeated", profile_of({{0, 1}, {10, 2}, {10, 3}}),
       "PVI 3 of profile \"P\" of alignment \"A\": its station does not increase on that of PVI 2",
       3},
      {"station going back", profile_of({{0, 1}, {10, 2}, {5, 3}}),
       "PVI 3 of profile \"P\" of alignment \"A\": its station does not increase", 3},
      {"tangent too long", profile_of({{0, 1}, {1e39, 2}}),
       "PVI 2 of profile \"P\" of alignment \"A\": the tangent from PVI 1 is too long for single "
       "precision",
       2},
      {"grade too steep", profile_of({{0, 1}, {1, 1e37}}),
       "PVI 2 of profile \"P\" of alignment \"A\": the grade from PVI 1 is too steep for single",
       2},
      {"rise beyond double", profile_of({{0, -huge}, {1, huge}, {2, huge}}),
       "PVI 2 of profile \"P\" of alignment \"A\": the grade from PVI 1 is too steep", 2},
  };
  for (const Case& c : cases) {
    const std::optional<InputProblem> problem = check_profile(c.profile);
    // Stops the test here if a profile is accepted, since the lines below dereference the problem.
    ASSERT_TRUE(problem) << c.what;
    // rfind with position 0 can match only at the very start, so this tests a prefix and the table
    // may cut its messages short.
    EXPECT_EQ(problem->message.rfind(c.message, 0), 0u) << c.what << ": " << problem->message;
    // Both must have a place or both lack one; only then can the line be read through
    // problem->place.
    ASSERT_EQ(problem->place.has_value(), c.line.has_value()) << c.what;
    if (c.line) {
      EXPECT_EQ(problem->place->line, *c.line) << c.what;
    }
  }
  // With both names empty the message falls back to "the profile". Here the whole text is
  // compared, not just its start.
  Profile unnamed = profile_of({{0, 1}});
  unnamed.alignment.clear();
  unnamed.name.clear();
  EXPECT_EQ(check_profile(unnamed)->message, "the profile has 1 PVI; a grade needs at least two");
}

}  // namespace

namespace {

// PVIs with their curves: station, elevation, curve before, curve after.
Profile curved(std::initializer_list<std::array<double, 4>> points) {
  Profile profile{"A", "P", {}};
  // The place is left empty because the tests using these profiles never look at it; p[2] and p[3]
  // become the curve lengths before and after the PVI.
  for (const auto& p : points) profile.pvis.push_back({p[0], p[1], {}, p[2], p[3]});
  return profile;
}

// The crest's curve is 200 m on each side, 400 m in all, and a quarter of it comes off both
// tangents that meet there: 1000 - 100 = 900. The other curves join grades of which one is zero or
// both are positive, so they take nothing.
TEST(QuarterCurves, OnlyCurvesBetweenGradesOfOppositeSignShortenATangent) {
  // Up 2 %, crest, down 2 %, sag (unsymmetric, 60 in and 100 out), level,
  // curve, up 1 %, curve, up 3 %.
  const Profile profile = curved({{0, 100, 0, 0},
                                  {1000, 120, 200, 200},  // crest: + into -
                                  {2000, 100, 60, 100},   // sag: - into 0
                                  {2500, 100, 50, 50},    // 0 into +: measured to the PVI
                                  {3000, 105, 80, 80},    // + into +: measured to the PVI
                                  {3500, 120, 0, 0}});
  ASSERT_FALSE(check_profile(profile));
  const struct {
    Direction direction;
    std::vector<float> lengths;
    // How far past its first PVI, in travel order, a tangent's length starts: 100 for the one
    // leaving the crest, 0 for the one arriving, whose far end is shortened instead.
    std::vector<double> measured_from;
  } cases[] = {
      {Direction::forward, {900, 900, 500, 500, 500}, {0, 100, 0, 0, 0}},
      // Reversed every grade changes sign, so the same curves count.
      {Direction::reverse, {500, 500, 500, 900, 900}, {0, 0, 0, 0, 100}},
  };
  for (const auto& c : cases) {
    const std::vector<Tangent> tangents = tangents_of(profile, c.direction, CurveRule::quarter);
    ASSERT_EQ(tangents.size(), c.lengths.size());
    for (std::size_t i = 0; i < tangents.size(); ++i) {
      EXPECT_EQ(tangents[i].length, c.lengths[i]) << direction_name(c.direction) << " " << i;
      EXPECT_EQ(tangents[i].measured_from, c.measured_from[i])
          << direction_name(c.direction) << " " << i;
    }
    // By PVI the lengths run PVI to PVI, whatever the curves.
    for (const Tangent& t : tangents_of(profile, c.direction))
      EXPECT_EQ(t.length, float(std::fabs(t.to_station - t.from_station)));
  }
}

// The cutter, fed one PVI at a time in travel order, gives the tangents of
// the whole profile, to the bit, by either rule, in either direction, for
// profiles as short as its window and longer.
TEST(TangentCutter, CutsWhatTheWholeProfileGives) {
  const Profile six = curved({{0, 100, 0, 0},
                              {1000, 120, 200, 200},
                              {2000, 100, 60, 100},
                              {2500, 100, 50, 50},
                              {3000, 105, 80, 80},
                              {3500, 120, 0, 0}});
  std::vector<Profile> profiles;
  for (std::size_t size = 2; size <= six.pvis.size(); ++size) {
    Profile part = six;
    // Keeps the first PVIs with their curves, so a short profile may end on a PVI that has a curve
    // but no tangent beyond it, as the crest does at size 2.
    part.pvis.resize(size);
    profiles.push_back(part);
  }
  // Curves to the far side of each: a tangent whose length is taken up.
  profiles.push_back(
      curved({{0, 0, 0, 0}, {100, 3, 300, 300}, {200, 0, 300, 300}, {300, 3, 0, 0}}));
  // In the last profile the grades run 3, -3, 3 %, and a quarter of each 600 m curve, 150 m, is
  // more than the whole 100 m tangent.
  for (const Profile& profile : profiles) {
    for (const Direction direction : {Direction::forward, Direction::reverse}) {
      for (const CurveRule rule : {CurveRule::pvi, CurveRule::quarter}) {
        TangentCutter cutter(direction, rule);
        std::vector<Tangent> cut;
        // The cutter may have no tangent ready after a PVI; an empty answer is skipped, so cut
        // holds just the tangents in the order they came out.
        const auto take = [&](std::optional<Tangent> t) {
          if (t) cut.push_back(*t);
        };
        for (std::size_t k = 0; k < profile.pvis.size(); ++k)
          take(cutter.add(direction == Direction::forward
                              ? profile.pvis[k]
                              : profile.pvis[profile.pvis.size() - 1 - k]));
        // By the quarter rule a tangent's length depends on the grade after it, so one can still
        // be waiting when the PVIs run out. It has to be collected before the sizes are compared.
        take(cutter.finish());
        const std::vector<Tangent> whole = tangents_of(profile, direction, rule);
        ASSERT_EQ(cut.size(), whole.size()) << profile.pvis.size();
        for (std::size_t i = 0; i < whole.size(); ++i) {
          // Unlike fields_of, this includes measured_from, which the quarter rule can move.
          const auto fields = [](const Tangent& t) {
            return std::make_tuple(t.from_station, t.to_station, t.from_elevation, t.to_elevation,
                                   t.grade, t.length, t.measured_from);
          };
          EXPECT_EQ(fields(cut[i]), fields(whole[i]))
              << profile.pvis.size() << " PVIs, " << direction_name(direction) << ", tangent " << i
              << (rule == CurveRule::quarter ? " quarter" : " pvi");
        }
      }
    }
  }
}

// The second and third arguments are the lengths to take off, not curve lengths: 100 - 30 - 20 =
// 50. Taking off exactly 100, or 120, gives 0 and never a negative length. A level grade has no
// sign, so it is opposite to nothing.
TEST(QuarterCurves, ATangentTheCurvesTakeUpHasLengthZero) {
  EXPECT_EQ(quarter_curve_length(100, 30, 20), 50.0f);
  EXPECT_EQ(quarter_curve_length(100, 60, 40), 0.0f);
  EXPECT_EQ(quarter_curve_length(100, 80, 40), 0.0f);
  EXPECT_TRUE(opposite_signs(1, -1));
  EXPECT_FALSE(opposite_signs(0, -1));
  EXPECT_FALSE(opposite_signs(-0.5f, -1));
}

// Travel direction follows from which station is larger: 1000 + 50 + 100 = 1150 going up, 2000 -
// 50 - 100 = 1850 coming back.
TEST(StationInto, CountsFromWhereTheLengthStartsInTravelOrder) {
  Tangent forward;
  forward.from_station = 1000;
  forward.to_station = 2000;
  forward.measured_from = 50;
  EXPECT_EQ(station_into(forward, 100), 1150);
  Tangent reverse = forward;
  reverse.from_station = 2000;
  reverse.to_station = 1000;
  EXPECT_EQ(station_into(reverse, 100), 1850);
}

}  // namespace
