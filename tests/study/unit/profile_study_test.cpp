// The table and the summary of a study: the rows as the model gives them,
// in travel order, and the lines that say where the grades are not level.
#include <gtest/gtest.h>

#include "model/case_check.h"
#include "study/common/number_text.h"
#include "study/profile/profile_study.h"
#include "study/profile/profile_summary.h"

namespace {

Profile profile_of(std::string alignment, std::string name,
                   std::initializer_list<std::pair<double, double>> points) {
  Profile profile{std::move(alignment), std::move(name), {}};
  for (const auto& [station, elevation] : points) profile.pvis.push_back({station, elevation, {}});
  return profile;
}

// The crawl speed and critical length cells the model gives the case, as
// the table writes floats; an empty cell for a figure not reached.
std::string model_cells(HighwayKind kind, float entry_speed, float grade, float length) {
  const CaseResult r = check_case(kind, entry_speed, grade, length);
  return (r.crawl_speed ? shortest_text(*r.crawl_speed) : "") + "," +
         (r.critical_length ? shortest_text(*r.critical_length) : "");
}

std::string table_of(const std::vector<ProfileRun>& runs) {
  std::string out;
  append_profile_table(out, runs);
  return out;
}

TEST(ProfileStudy, TablesEachTangentAsTheModelChecksIt) {
  // TWO at 80 km/h on 4 % over 600 m is not level. On the flat the entry
  // speed is too near the crawl speed for any loss of 5 km/h; downhill that
  // is a downgrade, without crawl speed or critical length.
  const std::vector<Profile> profiles = {
      profile_of("A", "P", {{0, 100}, {600, 124}, {1000.3, 124}})};
  const std::vector<ProfileRun> runs =
      study_profiles(profiles, {Direction::forward, Direction::reverse}, HighwayKind::two_lane, 80);
  const HighwayKind two = HighwayKind::two_lane;
  const std::string climb = model_cells(two, 80, 4, 600);
  const std::string flat = model_cells(two, 80, 0, 400.3f);
  EXPECT_EQ(table_of(runs), "A,P,forward,0,600,4,600," + climb +
                                ",not_level\n"
                                "A,P,forward,600,1000.3,0,400.3," +
                                flat +
                                ",near_crawl_speed\n"
                                "A,P,reverse,1000.3,600,0,400.3," +
                                flat +
                                ",near_crawl_speed\n"
                                "A,P,reverse,600,0,-4,600,,,downgrade\n");
}

TEST(ProfileStudy, WritesEveryValueItHasAndQuotesNames) {
  // Stations keep every digit of their double; a case that stops before the
  // critical length leaves its field empty; a level one keeps it.
  const std::vector<Profile> profiles = {
      profile_of("Main, east", "say \"B\"", {{0.1 + 0.2, 0}, {500.30000000000001, 5}})};
  const std::string one_percent =
      table_of(study_profiles(profiles, {Direction::forward}, HighwayKind::two_lane, 100));
  EXPECT_EQ(one_percent,
            "\"Main, east\",\"say \"\"B\"\"\",forward,0.30000000000000004,500.3,1,500," +
                model_cells(HighwayKind::two_lane, 100, 1, 500) + ",level\n");
  const std::string r1 =
      table_of(study_profiles(profiles, {Direction::forward}, HighwayKind::two_lane, 150));
  EXPECT_EQ(r1, "\"Main, east\",\"say \"\"B\"\"\",forward,0.30000000000000004,500.3,1,500," +
                    model_cells(HighwayKind::two_lane, 150, 1, 500) + ",no_solution_r1\n");
}

TEST(ProfileStudy, RunsProfilesInOrderEachInEveryDirectionAsked) {
  const std::vector<Profile> profiles = {profile_of("A", "P", {{0, 0}, {10, 1}}),
                                         profile_of("B", "Q", {{0, 0}, {10, 1}})};
  const std::vector<ProfileRun> runs =
      study_profiles(profiles, {Direction::forward, Direction::reverse}, HighwayKind::freeway, 110);
  ASSERT_EQ(runs.size(), 4u);
  const std::pair<const Profile*, Direction> expected[] = {{&profiles[0], Direction::forward},
                                                           {&profiles[0], Direction::reverse},
                                                           {&profiles[1], Direction::forward},
                                                           {&profiles[1], Direction::reverse}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(runs[i].profile, expected[i].first) << i;
    EXPECT_EQ(runs[i].direction, expected[i].second) << i;
  }
  EXPECT_EQ(study_profiles(profiles, {Direction::reverse}, HighwayKind::freeway, 110).size(), 2u);
}

TEST(ProfileStudy, SummarisesWhereGradesAreNotLevel) {
  // Alternate 4 % climbs of 600 m (not level at 80 km/h) with flat runs.
  Profile saw{"", "", {}};
  double elevation = 0;
  for (int i = 0; i <= 2 * 22; ++i) {
    saw.pvis.push_back({600.0 * i, elevation, {}});
    if (i % 2 == 0) elevation += 24;
  }
  const std::vector<Profile> profiles = {profile_of("A", "P", {{0, 100}, {600, 124}, {700, 124}}),
                                         saw};
  const std::vector<std::string> lines = profile_summary(study_profiles(
      profiles, {Direction::forward, Direction::reverse}, HighwayKind::two_lane, 80));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "profile \"P\" of alignment \"A\", forward: 1 of 2 tangents not level: 0 to 600");
  EXPECT_EQ(lines[1], "profile \"P\" of alignment \"A\", reverse: 0 of 2 tangents not level");
  std::string first_twenty;
  for (int i = 0; i < 20; ++i)
    first_twenty +=
        (i ? ", " : "") + std::to_string(1200 * i) + " to " + std::to_string(1200 * i + 600);
  EXPECT_EQ(lines[2],
            "the profile, forward: 22 of 44 tangents not level: " + first_twenty + " and 2 more");
  EXPECT_EQ(lines[3], "the profile, reverse: 0 of 44 tangents not level");
}

}  // namespace
