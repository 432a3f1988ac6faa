// Stations are the profile's own doubles, written back exactly as read;
// grades, lengths and results are the model's floats, written as batch
// writes them.
#include "study/profile/profile_study.h"

#include "study/common/study_case.h"
#include "study/profile/profile_rows.h"

// The chain moves on with each call, so with carried speed the tangents of a run must come once
// each and in travel order. Without a chain the result depends on this tangent alone.
CheckedTangent check_tangent(const Tangent& tangent, HighwayKind kind, float entry_speed,
                             SpeedChain* chain) {
  CheckedTangent checked{tangent, {}, {}};
  if (chain) {
    ChainedCheck chained = chain->next(tangent);
    checked.result = std::move(chained.result);
    checked.carried = chained.carried;
  } else {
    checked.result = study_case(kind, entry_speed, tangent.grade, tangent.length);
  }
  // Applied after the check, so a tangent of length 0 has still passed through the chain. Only
  // not_level is changed: a math_failure stays, and so do the carried speeds, while the critical
  // station is dropped along with the not_level outcome.
  if (tangent.length == 0 && checked.result.outcome == CaseOutcome::not_level) {
    checked.result.outcome = CaseOutcome::level;
    if (checked.carried) checked.carried->critical_station.reset();
  }
  return checked;
}

std::vector<ProfileRun> study_profiles(const std::vector<Profile>& profiles,
                                       const std::vector<Direction>& directions, HighwayKind kind,
                                       float entry_speed, const StudyRules& rules) {
  std::vector<ProfileRun> runs;
  for (const Profile& profile : profiles) {
    for (const Direction direction : directions) {
      // The run points into `profiles`, so that vector must outlive the result unchanged.
      ProfileRun run{&profile, direction, {}};
      SpeedChain chain(kind, entry_speed);
      for (const Tangent& tangent : tangents_of(profile, direction, rules.curves))
        run.tangents.push_back(
            check_tangent(tangent, kind, entry_speed, rules.carry_speed ? &chain : nullptr));
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

void append_profile_row(std::string& out, const Profile& names, Direction direction,
                        const CheckedTangent& checked, const StationStyle& stations) {
  // Builds a writer for this one row, so no text is reused from the row before;
  // append_profile_table keeps one writer for a whole run.
  ProfileRowWriter(names, direction, stations).append(out, checked);
}

void append_profile_table(std::string& out, const std::vector<ProfileRun>& runs,
                          const StationStyle& stations) {
  for (const ProfileRun& run : runs) {
    ProfileRowWriter rows(*run.profile, run.direction, stations);
    for (const CheckedTangent& checked : run.tangents) rows.append(out, checked);
  }
}
