// Stations are the profile's own doubles, written back exactly as read;
// grades, lengths and results are the model's floats, written as batch
// writes them.
#include "study/profile/profile_study.h"

#include "study/common/result_names.h"
#include "study/common/csv.h"
#include "study/common/number_text.h"

std::vector<ProfileRun> study_profiles(const std::vector<Profile>& profiles,
                                       const std::vector<Direction>& directions,
                                       HighwayKind kind, float entry_speed,
                                       const StudyRules& rules) {
  std::vector<ProfileRun> runs;
  for (const Profile& profile : profiles) {
    for (const Direction direction : directions) {
      ProfileRun run{&profile, direction, {}};
      SpeedChain chain(kind, entry_speed);
      for (const Tangent& tangent : tangents_of(profile, direction, rules.curves)) {
        CheckedTangent checked{tangent, {}, {}};
        if (rules.carry_speed) {
          ChainedCheck chained = chain.next(tangent);
          checked.result = std::move(chained.result);
          checked.carried = chained.carried;
        } else {
          checked.result = check_case(kind, entry_speed, tangent.grade, tangent.length);
        }
        // A tangent the curves take up entirely has no grade of its own.
        if (tangent.length == 0 && checked.result.outcome == CaseOutcome::not_level) {
          checked.result.outcome = CaseOutcome::level;
          if (checked.carried) checked.carried->critical_station.reset();
        }
        run.tangents.push_back(std::move(checked));
      }
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

void append_profile_table(std::string& out, const std::vector<ProfileRun>& runs,
                          const StationStyle& stations) {
  for (const ProfileRun& run : runs) {
    for (const CheckedTangent& checked : run.tangents) {
      append_csv_field(out, run.profile->alignment);
      out += ',';
      append_csv_field(out, run.profile->name);
      out += ',';
      out += direction_name(run.direction);
      out += ',';
      out += table_station(*run.profile, checked.tangent.from_station, stations);
      out += ',';
      out += table_station(*run.profile, checked.tangent.to_station, stations);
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
      if (const std::optional<CarriedSpeed>& carried = checked.carried) {
        out += ',';
        append_shortest(out, carried->speed_in);
        out += ',';
        append_shortest(out, carried->speed_out);
        out += ',';
        if (carried->critical_station)
          out += table_station(*run.profile, *carried->critical_station, stations);
        out += ',';
        out += chain_link_name(carried->link);
      }
      out += '\n';
    }
  }
}
