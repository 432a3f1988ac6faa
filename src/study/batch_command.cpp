#include "study/batch_command.h"

#include <memory>
#include <string>

#include "study/study_error.h"

void add_batch_command(CLI::App& app) {
  struct Options {
    std::string input;
    std::string output;
  };
  auto options = std::make_shared<Options>();
  CLI::App* batch = app.add_subcommand(
      "batch", "Check every case of a CSV file (or standard input), results as CSV");
  batch->add_option("FILE", options->input, "CSV file of cases; standard input when absent");
  batch->add_option("-o,--output", options->output,
                    "write the results to this file, whole or not at all");
  batch->callback([options] { throw StudyError("batch: not built yet"); });
}
