// The batch subcommand: opens the input (a file or standard input) and the
// output, runs the batch, commits the output even when rows were bad (they
// are in it, marked) or there was no header (the output is then the header
// of the result columns alone), and says which.
#include "study/commands/batch_command.h"

#include <istream>
#include <memory>
#include <string>

#include "study/batch/batch.h"
#include "study/common/input_file.h"
#include "study/common/output_file.h"
#include "study/common/study_error.h"

namespace {

struct BatchOptions {
  std::string input;
  std::string output;
};

void run_batch_command(const BatchOptions& options) {
  InputFile file = InputFile::for_argument(options.input);
  const std::string& input_name = file.name();
  InputFileBuffer buffer(file);
  std::istream in(&buffer);
  OutputFile out = OutputFile::for_option(options.output);
  const BatchCounts counts = run_batch(in, input_name, out);
  out.commit();
  if (counts.no_header) throw StudyError(input_name + ": no header");
  if (counts.bad_rows > 0)
    throw StudyError(input_name + ": " + std::to_string(counts.bad_rows) + " of " +
                         std::to_string(counts.rows) + " rows are bad (outcome bad_row)",
                     exit_bad_rows);
}

}  // namespace

void add_batch_command(CLI::App& app) {
  auto options = std::make_shared<BatchOptions>();
  CLI::App* batch = app.add_subcommand(
      "batch", "Check every case of a CSV file (or standard input); results as CSV");
  batch->add_option("FILE", options->input,
                    "CSV file of cases, with the columns type, entry_speed, grade and "
                    "grade_length; standard input when absent or -");
  batch->add_option("-o,--output", options->output,
                    "write the results to this file (whole or not at all) instead of "
                    "standard output");
  batch->callback([options] { run_batch_command(*options); });
}
