// The profile table for people: Markdown to paste into a report, one
// section per profile and direction, each with a line saying what was
// checked and a table of the tangents with their margin (length less
// critical length).
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_MARKDOWN_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_MARKDOWN_H_

#include <string>
#include <vector>

#include "study/profile/profile_study.h"

// What the sections' lines say about the study, as given.
struct MarkdownCase {
  std::string file;
  std::string units;        // "metres", "US survey feet", ...
  std::string type;         // TWO, MULTI or FREEWAY
  std::string entry_speed;  // km/h
  std::string options;      // the options that change the figures, or empty
};

// Grades to two decimals, lengths to a tenth of a metre, stations as the
// table writes them; an empty cell where the model gave no value.
void append_profile_markdown(std::string& out, const std::vector<ProfileRun>& runs,
                             const MarkdownCase& heading, const StationStyle& stations);

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_MARKDOWN_H_
