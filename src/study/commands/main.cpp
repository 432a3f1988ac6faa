// gradestudy: the companion of gradecheck for many cases and for charts.
// Each subcommand registers itself on the application from its own file;
// this file parses the command line and turns every failure into one line
// "gradestudy: <what>" on standard error and the failure's exit status.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "study/commands/batch_command.h"
#include "study/commands/chart_command.h"
#include "study/commands/profile_command.h"
#include "study/common/output_file.h"
#include "study/common/standard_streams.h"
#include "study/common/study_error.h"
#include "version.h"

namespace {

// --help and --version whose text cannot be written fail, as GNU tools
// do, with status 1: a script that reads the text must not take silence
// for it.
constexpr int exit_text_unwritten = 1;

int write_text(const std::string& text) {
  try {
    OutputFile out = OutputFile::standard_output();
    out.write(text);
    out.commit();
  } catch (const StudyError& e) {
    std::cerr << "gradestudy: " << e.what() << "\n";
    return exit_text_unwritten;
  }
  return exit_success;
}

}  // namespace

int main(int argc, char** argv) {
  open_closed_standard_streams();
  std::ios::sync_with_stdio(false);
  CLI::App app(
      "Checks many highway grade cases in one run and draws the charts of the "
      "truck speed model that gradecheck uses.",
      "gradestudy");
  app.set_version_flag("--version", "gradestudy " GRADECHECK_VERSION);
  app.require_subcommand(1);
  app.footer("Run 'gradestudy COMMAND --help' for a command's options. See gradestudy(1).");
  add_batch_command(app);
  add_chart_command(app);
  add_profile_command(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help, --help-all and --version: their text and status 0.
    std::ostringstream text;
    const int status = app.exit(e, text, std::cerr);
    const int written = write_text(text.str());
    return written != exit_success ? written : status;
  } catch (const CLI::ParseError& e) {
    // A word where a command was wanted is left over, and CLI11 then only
    // says a command is missing.
    const std::vector<std::string> left = app.remaining(true);
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !left.empty()) {
      std::cerr << "gradestudy: unknown command \"" << left.front()
                << "\" (gradestudy --help lists them)\n";
    } else {
      std::cerr << "gradestudy: " << e.what() << "\n";
    }
    return exit_failure;
  } catch (const StudyError& e) {
    std::cout.flush();
    std::cerr << "gradestudy: " << e.what() << "\n";
    return e.exit_status();
  } catch (const std::exception& e) {
    std::cerr << "gradestudy: " << e.what() << "\n";
    return exit_failure;
  }
  return exit_success;
}
