// The profile subcommand: reads the whole file (a LandXML parse wants it in
// memory), checks every tangent, builds the table and the picture in memory
// and only then commits them, so bad input leaves nothing written.
#include "study/commands/profile_command.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "study/common/case_cells.h"
#include "study/common/file_bytes.h"
#include "study/common/output_file.h"
#include "study/profile/profile_input.h"
#include "study/profile/profile_study.h"
#include "study/profile/profile_summary.h"
#include "study/profile/profile_svg.h"
#include "study/common/study_error.h"
#include "study/common/text_place.h"

namespace {

struct ProfileOptions {
  std::string input;
  std::string type;
  std::string entry_speed;
  std::string direction = "both";
  std::string output;
  std::string svg;
  std::optional<std::string> alignment;
  std::optional<std::string> profile;
};

std::vector<Direction> directions_for(const std::string& word) {
  if (word == "forward") return {Direction::forward};
  if (word == "reverse") return {Direction::reverse};
  return {Direction::forward, Direction::reverse};
}

// The place is counted in the file as it was read: the parse has written
// into the bytes in memory, so a regular file is read again, and what
// cannot be read again was kept as read (`kept`).
[[noreturn]] void refuse(const std::string& path, const InputProblem& problem,
                         const std::optional<std::string>& kept) {
  std::string where = path + ":";
  if (problem.offset) {
    const TextPlace place = kept ? place_of(*kept, *problem.offset)
                                 : place_of(FileBytes::read(path).view(), *problem.offset);
    where += std::to_string(place.line) + ":" + std::to_string(place.column) + ":";
  }
  throw StudyError(where + " " + problem.message);
}

void run_profile_command(const ProfileOptions& options) {
  std::string message;
  const std::optional<HighwayKind> kind = read_type("--type", options.type, message);
  if (!kind) throw StudyError(message);
  const std::optional<float> entry_speed = read_number("--entry-speed", options.entry_speed, message);
  if (!entry_speed) throw StudyError(message);

  FileBytes bytes = FileBytes::read(options.input);
  std::optional<std::string> kept;
  if (!bytes.is_regular()) kept.emplace(bytes.view());
  const ProfileInput input =
      read_profile_input(bytes.writable(), ProfileChoice{options.alignment, options.profile});
  if (input.problem) refuse(options.input, *input.problem, kept);
  if (input.unit != LengthUnit::metre)
    std::cerr << "gradestudy: " << options.input << ": stations and elevations in "
              << unit_name(input.unit) << ", converted to metres\n";

  const std::vector<ProfileRun> runs =
      study_profiles(input.profiles, directions_for(options.direction), *kind, *entry_speed);
  OutputFile table = OutputFile::for_option(options.output);
  table.buffer() += profile_table_columns;
  table.buffer() += '\n';
  append_profile_table(table.buffer(), runs);
  std::optional<OutputFile> picture;
  if (!options.svg.empty()) {
    picture.emplace(OutputFile::named(options.svg));
    picture->write(profile_svg(runs, options.type, *entry_speed));
  }
  table.commit();
  if (picture) picture->commit();
  for (const std::string& line : profile_summary(runs)) std::cerr << line << '\n';
}

}  // namespace

void add_profile_command(CLI::App& app) {
  auto options = std::make_shared<ProfileOptions>();
  CLI::App* profile = app.add_subcommand(
      "profile", "Check every grade of a road's vertical profile (LandXML or a CSV of PVIs)");
  profile->add_option("FILE", options->input, "LandXML 1.2 file, or CSV with station,elevation")
      ->required();
  profile->add_option("--type", options->type, "highway type: TWO, MULTI or FREEWAY")->required();
  profile->add_option("--entry-speed", options->entry_speed, "truck entry speed, km/h")->required();
  profile->add_option("--direction", options->direction,
                      "forward (increasing station), reverse, or both (the default)")
      ->check(CLI::IsMember({"forward", "reverse", "both"}));
  profile->add_option("-o,--output", options->output,
                      "write the table to this file (whole or not at all) instead of "
                      "standard output");
  profile->add_option("--svg", options->svg, "draw the profile and its findings to this SVG file");
  profile->add_option("--alignment", options->alignment,
                      "take only the LandXML alignment of this name");
  profile->add_option("--profile", options->profile, "take only the ProfAlign of this name");
  profile->callback([options] { run_profile_command(*options); });
}
