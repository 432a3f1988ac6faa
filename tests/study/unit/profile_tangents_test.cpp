// Tangents between PVIs: the grade and length the model receives, both
// directions, and the profiles that cannot be cut into tangents.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "study/profile/tangents.h"

namespace {

Profile profile_of(std::initializer_list<std::pair<double, double>> points) {
  Profile profile{"A", "P", {}};
  std::size_t line = 1;
  for (const auto& [station, elevation] : points)
    profile.pvis.push_back({station, elevation, TextPlace{line++, 1}});
  return profile;
}

// A tangent's fields, for comparing whole lists of them.
using TangentFields = std::tuple<double, double, double, double, float, float>;

std::vector<TangentFields> fields_of(const std::vector<Tangent>& tangents) {
  std::vector<TangentFields> fields;
  for (const Tangent& t : tangents)
    fields.emplace_back(t.from_station, t.to_station, t.from_elevation, t.to_elevation, t.grade,
                        t.length);
  return fields;
}

TEST(ProfileTangents, RunFromPviToPviInTravelOrder) {
  const Profile profile = profile_of({{0, 100}, {250, 105}, {650, 97}});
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
  EXPECT_EQ(forward[0].grade, 1.001001f);
  EXPECT_EQ(forward[0].length, 99.9f);
}

TEST(ProfileTangents, ReverseGradeIsTheForwardGradeNegated) {
  const Profile profile = profile_of({{0.1, 10.3}, {0.7, 10.2}, {13.37, 11.9}, {1e5 / 3, -7.77}});
  const std::vector<Tangent> forward = tangents_of(profile, Direction::forward);
  const std::vector<Tangent> reverse = tangents_of(profile, Direction::reverse);
  ASSERT_EQ(forward.size(), 3u);
  ASSERT_EQ(reverse.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(reverse[2 - i].grade, -forward[i].grade) << i;
    EXPECT_EQ(reverse[2 - i].length, forward[i].length) << i;
  }
}

TEST(ProfileTangents, RefuseProfilesThatCannotBeCut) {
  struct Case {
    const char* what;
    Profile profile;
    const char* message;
    std::optional<std::size_t> line;  // of the PVI it names
  };
  const double huge = std::numeric_limits<double>::max() / 2;
  const Case cases[] = {
      {"no PVI", profile_of({}), "profile \"P\" of alignment \"A\" has 0 PVIs; a grade needs at least two",
       std::nullopt},
      {"one PVI", profile_of({{5, 1}}), "profile \"P\" of alignment \"A\" has 1 PVI; a grade needs", 1},
      {"station repeated", profile_of({{0, 1}, {10, 2}, {10, 3}}),
       "PVI 3 of profile \"P\" of alignment \"A\": its station does not increase on that of PVI 2", 3},
      {"station going back", profile_of({{0, 1}, {10, 2}, {5, 3}}),
       "PVI 3 of profile \"P\" of alignment \"A\": its station does not increase", 3},
      {"tangent too long", profile_of({{0, 1}, {1e39, 2}}),
       "PVI 2 of profile \"P\" of alignment \"A\": the tangent from PVI 1 is too long for single precision",
       2},
      {"grade too steep", profile_of({{0, 1}, {1, 1e37}}),
       "PVI 2 of profile \"P\" of alignment \"A\": the grade from PVI 1 is too steep for single", 2},
      {"rise beyond double", profile_of({{0, -huge}, {1, huge}, {2, huge}}),
       "PVI 2 of profile \"P\" of alignment \"A\": the grade from PVI 1 is too steep", 2},
  };
  for (const Case& c : cases) {
    const std::optional<InputProblem> problem = check_profile(c.profile);
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->message.rfind(c.message, 0), 0u) << c.what << ": " << problem->message;
    ASSERT_EQ(problem->place.has_value(), c.line.has_value()) << c.what;
    if (c.line) {
      EXPECT_EQ(problem->place->line, *c.line) << c.what;
    }
  }
  Profile unnamed = profile_of({{0, 1}});
  unnamed.alignment.clear();
  unnamed.name.clear();
  EXPECT_EQ(check_profile(unnamed)->message, "the profile has 1 PVI; a grade needs at least two");
}

}  // namespace
