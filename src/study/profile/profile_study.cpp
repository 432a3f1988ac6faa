// Stations are the profile's own doubles, written back exactly as read;
// grades, lengths and results are the model's floats, written as batch
// writes them.
#include "study/profile/profile_study.h"

#include "study/common/result_names.h"
#include "study/common/csv.h"
#include "study/common/number_text.h"
#include "study/common/study_case.h"

std::vector<ProfileRun> study_profiles(const std::vector<Profile>& profiles,
                                       const std::vector<Direction>& directions,
                                       HighwayKind kind, float entry_speed) {
  std::vector<ProfileRun> runs;
  for (const Profile& profile : profiles) {
    for (const Direction direction : directions) {
      ProfileRun run{&profile, direction, {}};
      for (const Tangent& tangent : tangents_of(profile, direction))
        run.tangents.push_back(
            {tangent, study_case(kind, entry_speed, tangent.grade, tangent.length)});
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

void append_profile_row(std::string& out, const Profile& names, Direction direction,
                        const CheckedTangent& checked) {
  append_csv_field(out, names.alignment);
  out += ',';
  append_csv_field(out, names.name);
  out += ',';
  out += direction_name(direction);
  out += ',';
  out += decimal_text(checked.tangent.from_station);
  out += ',';
  out += decimal_text(checked.tangent.to_station);
  out += ',';
  append_shortest(out, checked.tangent.grade);
  out += ',';
  append_shortest(out, checked.tangent.length);
  out += ',';
  append_shortest(out, checked.result.crawl_speed);
  out += ',';
  append_shortest(out, checked.result.critical_length);
  out += ',';
  out += outcome_name(checked.result.outcome);
  out += '\n';
}

void append_profile_table(std::string& out, const std::vector<ProfileRun>& runs) {
  for (const ProfileRun& run : runs)
    for (const CheckedTangent& checked : run.tangents)
      append_profile_row(out, *run.profile, run.direction, checked);
}
