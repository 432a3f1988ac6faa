// The profile table for people: Markdown to paste into a report, one
// section per profile and direction, each with a line saying what was
// checked and a table of the tangents with their margin (length less
// critical length).
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_MARKDOWN_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_MARKDOWN_H_

#include <string>
#include <vector>

#include "study/profile/profile_study.h"

// What the sections' lines say about the study, as given; the unit is each
// profile's own.
struct MarkdownCase {
  std::string file;
  std::string type;         // TWO, MULTI or FREEWAY
  std::string entry_speed;  // km/h
  std::string options;      // the options that change the figures, or empty
};

// Grades to two decimals, lengths to a tenth of a metre, stations as the
// table writes them; an empty cell where the model gave no value.
void append_profile_markdown(std::string& out, const std::vector<ProfileRun>& runs,
                             const MarkdownCase& heading, const StationStyle& stations);

// The same a piece at a time, for a table written as it is read: a
// section's heading and the head of its table (`first` for the first
// section, which has no blank line before it), then its rows.
void append_markdown_section(std::string& out, const Profile& names, Direction direction,
                             const MarkdownCase& heading, bool first);
void append_markdown_row(std::string& out, const Profile& names, const CheckedTangent& checked,
                         const StationStyle& stations);

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_MARKDOWN_H_
