/*
 * Cuts each profile into tangents for each requested direction and checks every tangent's grade
 * and length as one case. The resulting runs are then written either as CSV rows, one per tangent,
 * or as one summary line per run. A run points to its profile instead of holding it, so the
 * profiles must stay in place until the runs have been written.
 */
#include "study/profile_study.h"

#include "study/case_fields.h"
#include "study/csv.h"
#include "study/decimal_text.h"
#include "study/number_text.h"
#include "study/svg.h"

std::vector<ProfileRun> study_profiles(const std::vector<Profile>& profiles,
                                       const std::vector<Direction>& directions,
                                       HighwayKind kind, float entry_speed) {
  std::vector<ProfileRun> runs;
  for (const Profile& profile : profiles) {
    for (const Direction direction : directions) {
      ProfileRun run{&profile, direction, {}};
      // No curve rule is given, so the lengths are measured from PVI to PVI.
      for (const Tangent& tangent : tangents_of(profile, direction))
        run.tangents.push_back(
            {tangent, check_case(kind, entry_speed, tangent.grade, tangent.length)});
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

// Writes rows only, without a header. The two names are input text and so go through the CSV field
// writer.
void append_profile_table(std::string& out, const std::vector<ProfileRun>& runs) {
  for (const ProfileRun& run : runs) {
    for (const CheckedTangent& checked : run.tangents) {
      append_csv_field(out, run.profile->alignment);
      out += ',';
      append_csv_field(out, run.profile->name);
      out += ',';
      out += direction_name(run.direction);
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
  }
}

std::vector<std::string> profile_summary(const std::vector<ProfileRun>& runs) {
  std::vector<std::string> lines;
  for (const ProfileRun& run : runs) {
    std::string ranges;
    std::size_t not_level = 0;
    std::size_t failed = 0;
    for (const CheckedTangent& checked : run.tangents) {
      // Counted before the next line skips every outcome but not_level.
      if (checked.result.outcome == CaseOutcome::math_failure) ++failed;
      if (checked.result.outcome != CaseOutcome::not_level) continue;
      ++not_level;
      // Tangents past the limit are still counted, so the total stays right: with a limit of 3,
      // five of them give three ranges and "and 2 more".
      if (not_level > summary_ranges) continue;
      ranges += not_level == 1 ? ": " : ", ";
      ranges += svg::number(checked.tangent.from_station) + " to " +
                svg::number(checked.tangent.to_station);
    }
    if (not_level > summary_ranges)
      ranges += " and " + std::to_string(not_level - summary_ranges) + " more";
    std::string line = profile_label(*run.profile) + ", " + std::string(direction_name(run.direction)) +
                       ": " + std::to_string(not_level) + " of " +
                       std::to_string(run.tangents.size()) + " tangents not level" + ranges;
    if (failed > 0) line += "; " + std::to_string(failed) + " not computed (math_failure)";
    lines.push_back(std::move(line));
  }
  return lines;
}
