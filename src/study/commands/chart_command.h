// gradestudy chart speed|critical: the model's charts as SVG.
#ifndef GRADECHECK_STUDY_CHART_COMMAND_H_
#define GRADECHECK_STUDY_CHART_COMMAND_H_

#include <CLI/CLI.hpp>

// Registers the "chart" subcommand with its own subcommands "speed" and
// "critical" on `app`; their callbacks write the chart and throw StudyError
// (exit 2) for a bad value or an unwritable output.
void add_chart_command(CLI::App& app);

#endif  // GRADECHECK_STUDY_CHART_COMMAND_H_
