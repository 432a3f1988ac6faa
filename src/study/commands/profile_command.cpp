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
#include "study/common/number_text.h"
#include "study/common/output_target.h"
#include "study/profile/profile_input.h"
#include "study/profile/profile_markdown.h"
#include "study/profile/profile_warnings.h"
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
  std::string stations = "decimal";
  std::optional<std::string> units;
  std::string curves = "pvi";
  bool carry_speed = false;
  std::string format = "csv";
};

LengthUnit unit_for(const std::string& word) {
  if (word == "ft") return LengthUnit::international_foot;
  if (word == "usft") return LengthUnit::us_survey_foot;
  return LengthUnit::metre;
}

// The options that change the figures, as they were given: for the
// heading of a Markdown table.
std::string figure_options(const ProfileOptions& options) {
  std::string words;
  if (options.curves != "pvi") words += "--curves " + options.curves;
  if (options.carry_speed) words += std::string(words.empty() ? "" : " ") + "--carry-speed";
  return words;
}

std::vector<Direction> directions_for(const std::string& word) {
  if (word == "forward") return {Direction::forward};
  if (word == "reverse") return {Direction::reverse};
  return {Direction::forward, Direction::reverse};
}

// The place is counted in the file as it was read: the parse has written
// into the bytes in memory, so a regular file is read again, and what
// cannot be read again was kept as read (`kept`).
[[noreturn]] void refuse(const std::string& path, const std::string& name,
                         const InputProblem& problem, const std::optional<std::string>& kept) {
  std::string where = name + ":";
  if (problem.offset) {
    const TextPlace place = kept ? place_of(*kept, *problem.offset)
                                 : place_of(FileBytes::read(path).view(), *problem.offset);
    where += std::to_string(place.line) + ":" + std::to_string(place.column) + ":";
  }
  throw StudyError(where + " " + problem.message);
}

// The table and the picture in one file would leave only the one written
// last; two names of one file are refused before anything is read.
void refuse_one_file_twice(const std::string& table, const std::string& picture) {
  if (picture.empty()) return;
  const bool table_to_standard_output = table.empty() || table == "-";
  const OutputTarget table_target =
      table_to_standard_output ? standard_output_target() : output_target(table);
  if (same_replaced_file(table_target, output_target(picture)))
    throw StudyError("--svg " + picture + " is the file of the table (" +
                     (table_to_standard_output ? std::string("standard output") : table) +
                     "): give each its own");
}

void run_profile_command(const ProfileOptions& options) {
  std::string message;
  const std::optional<HighwayKind> kind = read_type("--type", options.type, message);
  if (!kind) throw StudyError(message);
  const std::optional<float> entry_speed = read_number("--entry-speed", options.entry_speed, message);
  if (!entry_speed) throw StudyError(message);
  refuse_one_file_twice(options.output, options.svg);

  FileBytes bytes = FileBytes::read(options.input);
  std::optional<std::string> kept;
  if (!bytes.is_regular()) kept.emplace(bytes.view());
  if (options.units && format_of(bytes.view()) == ProfileFormat::landxml)
    throw StudyError(bytes.name() + ": a LandXML file names its own linear unit; --units is "
                                     "for CSV profiles");
  const ProfileInput input =
      read_profile_input(bytes.writable(), ProfileChoice{options.alignment, options.profile},
                         unit_for(options.units.value_or("m")));
  if (input.problem) refuse(options.input, bytes.name(), *input.problem, kept);
  if (input.unit != LengthUnit::metre)
    std::cerr << "gradestudy: " << bytes.name() << ": stations and elevations in "
              << unit_name(input.unit) << ", converted to metres\n";

  const StationStyle stations{
      options.stations == "plus" ? StationNotation::plus : StationNotation::decimal, input.unit};
  for (const Profile& profile : input.profiles)
    for (const std::string& line : profile_warnings(profile, [&](double internal) {
           return short_station(profile, internal, stations);
         }))
      std::cerr << "gradestudy: " << bytes.name() << ": warning: " << line << '\n';

  const StudyRules rules{options.curves == "quarter" ? CurveRule::quarter : CurveRule::pvi,
                         options.carry_speed};
  const std::vector<ProfileRun> runs =
      study_profiles(input.profiles, directions_for(options.direction), *kind, *entry_speed, rules);
  OutputFile table = OutputFile::for_option(options.output);
  if (options.format == "markdown") {
    const MarkdownCase heading{bytes.name(), std::string(unit_name(input.unit)), options.type,
                               shortest_text(*entry_speed), figure_options(options)};
    append_profile_markdown(table.buffer(), runs, heading, stations);
  } else {
    table.buffer() += profile_table_columns;
    if (options.carry_speed) table.buffer() += carried_speed_columns;
    table.buffer() += '\n';
    append_profile_table(table.buffer(), runs, stations);
  }
  std::optional<OutputFile> picture;
  if (!options.svg.empty()) {
    picture.emplace(OutputFile::named(options.svg));
    picture->write(profile_svg(runs, options.type, *entry_speed, stations));
  }
  table.commit();
  if (picture) picture->commit();
  for (const std::string& line : profile_summary(runs, stations)) std::cerr << line << '\n';
}

}  // namespace

void add_profile_command(CLI::App& app) {
  auto options = std::make_shared<ProfileOptions>();
  CLI::App* profile = app.add_subcommand(
      "profile", "Check every grade of a road's vertical profile (LandXML or a CSV of PVIs)");
  profile->add_option("FILE", options->input,
                      "LandXML 1.2 file, or CSV with station,elevation; standard input for -")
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
  profile->add_option("--stations", options->stations,
                      "decimal (metres, the default) or plus: stations as the plans write "
                      "them, 12+300.000 in metres, 31+50.00 in feet, in the file's unit")
      ->check(CLI::IsMember({"decimal", "plus"}));
  profile->add_option("--units", options->units,
                      "m (the default), ft or usft: the unit of a CSV profile's numbers")
      ->check(CLI::IsMember({"m", "ft", "usft"}));
  profile->add_option("--curves", options->curves,
                      "pvi (the default): tangents from PVI to PVI; quarter: less a quarter of "
                      "each curve between grades of opposite sign")
      ->check(CLI::IsMember({"pvi", "quarter"}));
  profile->add_flag("--carry-speed", options->carry_speed,
                    "enter each tangent at the speed the truck left the one before at "
                    "(adds speed_in, speed_out, critical_station, chain)");
  profile->add_option("--format", options->format,
                      "csv (the default) or markdown: a table per profile and direction to paste")
      ->check(CLI::IsMember({"csv", "markdown"}));
  profile->callback([options] { run_profile_command(*options); });
}
