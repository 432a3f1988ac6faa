// gradestudy batch [FILE] [-o OUT]: cases as CSV in, results as CSV out.
#ifndef GRADECHECK_STUDY_BATCH_COMMAND_H_
#define GRADECHECK_STUDY_BATCH_COMMAND_H_

#include <CLI/CLI.hpp>

// Registers the "batch" subcommand on `app`; its callback runs the batch
// and throws StudyError for a failure (exit 2) or for bad rows (exit 1).
void add_batch_command(CLI::App& app);

#endif  // GRADECHECK_STUDY_BATCH_COMMAND_H_
