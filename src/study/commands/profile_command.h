// gradestudy profile FILE --type T --entry-speed V: every tangent of a
// road's vertical profile (LandXML or a CSV table of PVIs) checked in each
// direction of travel; a table as CSV and, on request, the picture as SVG.
#ifndef GRADECHECK_STUDY_PROFILE_COMMAND_H_
#define GRADECHECK_STUDY_PROFILE_COMMAND_H_

#include <CLI/CLI.hpp>

// Registers the "profile" subcommand on `app`; its callback throws
// StudyError (exit 2) for bad input, naming the file, line and column.
void add_profile_command(CLI::App& app);

#endif  // GRADECHECK_STUDY_PROFILE_COMMAND_H_
