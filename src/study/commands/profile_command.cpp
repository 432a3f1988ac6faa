// The profile subcommand: reads the file as a stream, checks every tangent
// as it comes and commits the table only once the whole input has passed,
// so bad input leaves nothing written. The picture keeps only what it
// draws.
#include "study/commands/profile_command.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "study/common/case_cells.h"
#include "study/common/input_file.h"
#include "study/common/number_text.h"
#include "study/common/output_file.h"
#include "study/common/output_target.h"
#include "study/common/study_error.h"
#include "study/common/text_place.h"
#include "study/profile/profile_input.h"
#include "study/profile/profile_markdown.h"
#include "study/profile/profile_stream.h"
#include "study/profile/profile_study.h"
#include "study/profile/profile_summary.h"
#include "study/profile/profile_svg.h"
#include "study/profile/profile_warnings.h"
#include "study/profile/spill_bytes.h"

namespace {

// The options as the command line gives them, still as text. The initialisers are the defaults
// that hold when an option is absent. The type and the speed are turned into values by
// run_profile_command, while the words of a fixed list are checked at parsing, so later code
// compares with one word and takes the rest as the other case.
struct ProfileOptions {
  std::string input;
  std::string type;
  std::string entry_speed;
  std::string direction = "both";
  // Empty means standard output, just as "-" does.
  std::string output;
  std::string svg;
  std::optional<std::string> alignment;
  std::optional<std::string> profile;
  std::string stations = "decimal";
  // Has no default here, so that a unit the user asked for can be told from one left out.
  std::optional<std::string> units;
  std::string curves = "pvi";
  bool carry_speed = false;
  std::string format = "csv";
};

// What every table of one run shares: the case, the directions, and how
// the table is cut, checked and written.
struct Study {
  std::string name;  // of the input, for messages
  HighwayKind kind;
  float entry_speed;
  std::vector<Direction> directions;
  TableStyle style;
};

// Metres is the fallback; the check on --units lets only "m" reach it.
LengthUnit unit_for(const std::string& word) {
  if (word == "ft") return LengthUnit::international_foot;
  if (word == "usft") return LengthUnit::us_survey_foot;
  return LengthUnit::metre;
}

// The options that change the figures, as they were given: for the
// heading of a Markdown table.
std::string figure_options(const ProfileOptions& options) {
  // With --curves quarter and --carry-speed this gives "--curves quarter --carry-speed", the blank
  // being added only when a word stands before it. With the defaults it stays empty.
  std::string words;
  if (options.curves != "pvi") words += "--curves " + options.curves;
  if (options.carry_speed) words += std::string(words.empty() ? "" : " ") + "--carry-speed";
  return words;
}

// The order of the list is the order handed to the table stream: forward before reverse when both
// are asked for.
std::vector<Direction> directions_for(const std::string& word) {
  if (word == "forward") return {Direction::forward};
  if (word == "reverse") return {Direction::reverse};
  return {Direction::forward, Direction::reverse};
}

// The table and the picture in one file would leave only the one written
// last; two names of one file are refused before anything is read.
void refuse_one_file_twice(const std::string& table, const std::string& picture) {
  if (picture.empty()) return;
  const bool table_to_standard_output = table.empty() || table == "-";
  // Standard output is compared as a target too, so a picture that would land on the table is
  // refused even when the table has no name of its own.
  const OutputTarget table_target =
      table_to_standard_output ? standard_output_target() : output_target(table);
  if (same_replaced_file(table_target, output_target(picture)))
    throw StudyError("--svg " + picture + " is the file of the table (" +
                     (table_to_standard_output ? std::string("standard output") : table) +
                     "): give each its own");
}

[[noreturn]] void refuse(const std::string& name, const InputProblem& problem) {
  std::string where = name + ":";
  if (problem.place)
    where +=
        std::to_string(problem.place->line) + ":" + std::to_string(problem.place->column) + ":";
  throw StudyError(where + " " + problem.message);
}

void note_unit(const std::string& name, LengthUnit unit) {
  if (unit != LengthUnit::metre)
    std::cerr << "gradestudy: " << name << ": stations and elevations in " << unit_name(unit)
              << ", converted to metres\n";
}

// Warnings are said only once the input has passed, after the note of its
// unit, as the summary is; until then they are held like the rows.
class HeldWarnings {
 public:
  explicit HeldWarnings(const std::string& name)
      : prefix_("gradestudy: " + name + ": warning: "), lines_(std::size_t{1} << 20) {}
  // The returned function keeps a pointer to this object, so the object must stay where it is for
  // as long as the warning sink may call it.
  WarningCheck::Say say() {
    // Prefix and line end go in with the text, so write() can copy plain bytes without looking for
    // lines.
    return [this](const std::string& line) { lines_.append(prefix_ + line + '\n'); };
  }
  // Copies the held text in pieces of 65536 bytes, so its size does not matter: 150000 bytes go
  // out as 65536, 65536 and 18928. A piece may end inside a line, which does no harm since the
  // next one follows directly. Nothing is cleared, so a second call would print the warnings
  // again.
  void write() {
    std::string piece;
    constexpr std::size_t piece_bytes = std::size_t{1} << 16;
    for (std::size_t at = 0; at < lines_.size(); at += piece_bytes) {
      piece.resize(std::min(piece_bytes, lines_.size() - at));
      lines_.read_at(at, piece.data(), piece.size());
      std::cerr << piece;
    }
  }

 private:
  std::string prefix_;
  SpillBytes lines_;
};

// Rows are written as the tangents are read: held aside (spilling to a
// temporary file) until the whole input has passed, so that bad input still
// writes nothing. A named output is a temporary file until its commit
// anyway, so once the rows outgrow memory they go straight to it; it is
// opened no sooner, so a small bad input is named before a bad output.
void study_streamed(const ProfileOptions& options, const Study& study, ByteSource& source,
                    const ProfileChoice& choice, std::optional<LengthUnit> csv_unit) {
  // Stays empty without --svg; the stream is then given a null pointer and no picture is drawn.
  std::optional<ProfilePicture> picture;
  if (!options.svg.empty()) picture.emplace();
  constexpr std::size_t held_in_memory = std::size_t{8} << 20;
  const bool to_standard_output = options.output.empty() || options.output == "-";
  std::optional<OutputFile> named;
  SpillBytes held(held_in_memory);
  // Moves the held rows to the output in order, a piece at a time, and empties the store. Because
  // of the clearing, the call after reading adds nothing when the rows already went to the named
  // file on the way.
  const auto copy_held = [&](OutputFile& out) {
    std::string piece;
    constexpr std::size_t piece_bytes = std::size_t{1} << 20;
    for (std::size_t at = 0; at < held.size(); at += piece_bytes) {
      piece.resize(std::min(piece_bytes, held.size() - at));
      held.read_at(at, piece.data(), piece.size());
      out.write(piece);
    }
    held.clear();
  };
  // Takes every piece of the table, the header included. Until a named output is open the rows are
  // appended to the held ones; from then on they go straight to it. It refers to the locals above,
  // which must outlive the stream that calls it.
  const auto write = [&](std::string_view rows) {
    if (named) return named->write(rows);
    // The new rows count before they are added: with 8388600 bytes held and 20 more coming, the
    // sum passes 8388608 and the file is opened. Standard output never takes this branch, so its
    // rows stay held however many there are.
    if (!to_standard_output && held.size() + rows.size() > held_in_memory) {
      named.emplace(OutputFile::named(options.output));
      // The held rows must go first, or the new ones would stand before them in the table.
      copy_held(*named);
      return named->write(rows);
    }
    held.append(rows);
  };
  // The CSV header goes through the same function as the rows, before the stream exists, so it
  // comes first. The carried-speed columns are appended at its end.
  if (!study.style.markdown) {
    std::string header = profile_table_columns;
    if (study.style.rules.carry_speed) header += carried_speed_columns;
    write(header + "\n");
  }
  ProfileTableStream stream(study.directions, study.kind, study.entry_speed, study.style, write,
                            picture ? &*picture : nullptr);
  HeldWarnings warnings(study.name);
  WarningSink warning_sink(stream, study.style.stations, warnings.say());
  // The reader is given only the warning sink, which was built around the table stream. A problem
  // is returned rather than thrown, and refuse() then leaves before anything is committed or any
  // warning printed.
  const ProfileRead input = read_profile(source, choice, warning_sink, csv_unit);
  if (input.problem) refuse(study.name, *input.problem);
  // Must come before the final copy, so that whatever the stream still writes at its end is in the
  // table.
  stream.finish();
  note_unit(study.name, input.unit);
  warnings.write();
  // Reached without an open output when the rows stayed within the limit or go to standard output.
  if (!named) named.emplace(OutputFile::for_option(options.output));
  copy_held(*named);
  if (picture) {
    // The picture is written in full before either file is committed, so a failure while drawing
    // or writing it leaves the table uncommitted as well.
    OutputFile svg = OutputFile::named(options.svg);
    svg.write(profile_svg(*picture, options.type, study.entry_speed,
                          StationStyle{study.style.stations, input.unit}));
    named->commit();
    svg.commit();
  } else {
    named->commit();
  }
  // Printed after the commit, so a summary is seen only for a table that was delivered.
  for (const std::string& line : stream.summary()) std::cerr << line << '\n';
}

// Checks the values first, then the output names, and only then opens the input; of several faults
// the first in this order is the one reported. Each failure leaves as a StudyError or another
// exception for main to print.
void run_profile_command(const ProfileOptions& options) {
  std::string message;
  const std::optional<HighwayKind> kind = read_type("--type", options.type, message);
  if (!kind) throw StudyError(message);
  const std::optional<float> entry_speed =
      read_number("--entry-speed", options.entry_speed, message);
  if (!entry_speed) throw StudyError(message);
  refuse_one_file_twice(options.output, options.svg);

  InputFile file = InputFile::for_argument(options.input);
  // The source reads through a reference to `file`, which therefore has to live until the study is
  // done.
  ByteSource source([&file](char* into, std::size_t count) { return file.read(into, count); });
  const ProfileChoice choice{options.alignment, options.profile};
  // The style starts out empty and is filled in below, before the study is handed on.
  Study study{file.name(), *kind, *entry_speed, directions_for(options.direction), {}};
  study.style.rules = StudyRules{options.curves == "quarter" ? CurveRule::quarter : CurveRule::pvi,
                                 options.carry_speed};
  study.style.stations =
      options.stations == "plus" ? StationNotation::plus : StationNotation::decimal;
  // Setting this member is what selects Markdown: study_streamed writes the CSV header only when
  // it is absent. The heading's speed is made from the parsed number, not from the text as typed.
  if (options.format == "markdown")
    study.style.markdown = MarkdownCase{file.name(), options.type, shortest_text(*entry_speed),
                                        figure_options(options)};
  // Left empty without --units, so the reader can tell that no unit was given.
  std::optional<LengthUnit> csv_unit;
  if (options.units) csv_unit = unit_for(*options.units);
  study_streamed(options, study, source, choice, csv_unit);
}

}  // namespace

// CLI11 keeps references to the option fields and fills them during parsing, after this function
// has returned. The shared pointer held by the callback keeps them alive until then.
void add_profile_command(CLI::App& app) {
  auto options = std::make_shared<ProfileOptions>();
  CLI::App* profile = app.add_subcommand(
      "profile", "Check every grade of a road's vertical profile (LandXML or a CSV of PVIs)");
  profile
      ->add_option("FILE", options->input,
                   "LandXML 1.1, 1.2 or 2.0 (any namespace), or a CSV profile with columns "
                   "station,elevation in metres; standard input for -")
      ->required();
  // No check is attached to the type or the speed here; read_type and read_number judge them, so
  // their messages match those of the other commands.
  profile->add_option("--type", options->type, "highway type: TWO, MULTI or FREEWAY")->required();
  profile->add_option("--entry-speed", options->entry_speed, "truck entry speed, km/h")->required();
  // A word outside the list fails during parsing, before the callback runs, which is what lets
  // directions_for treat any other word as both.
  profile
      ->add_option("--direction", options->direction,
                   "forward (increasing station), reverse, or both (the default)")
      ->check(CLI::IsMember({"forward", "reverse", "both"}));
  profile->add_option("-o,--output", options->output,
                      "write the table to this file (whole or not at all) instead of "
                      "standard output");
  profile->add_option("--svg", options->svg, "draw the profile and its findings to this SVG file");
  profile->footer(
      "Writes one row per tangent and direction: alignment, profile, direction, from_station,\n"
      "to_station, grade, length, crawl_speed, critical_length, outcome (not_level, level,\n"
      "near_crawl_speed, downgrade, no_solution_r1, no_solution_r2, math_failure), with\n"
      "--carry-speed also speed_in, speed_out, critical_station, chain, and a summary on\n"
      "standard error. Feet are converted to metres. Refused with status 2 and nothing\n"
      "written: malformed input, a station equation after its profile, a PVI that is not\n"
      "two numbers, stations that do not increase, fewer than two PVIs, a choice the file\n"
      "does not have.\n"
      "See gradestudy(1) for each column, outcome and refusal.");
  profile->add_option("--alignment", options->alignment,
                      "take only the LandXML alignment of this name");
  profile->add_option("--profile", options->profile, "take only the ProfAlign of this name");
  profile
      ->add_option("--stations", options->stations,
                   "decimal (metres, the default) or plus: stations as the plans write "
                   "them, 12+300.000 in metres, 31+50.00 in feet, in the file's unit")
      ->check(CLI::IsMember({"decimal", "plus"}));
  profile
      ->add_option("--units", options->units,
                   "m (the default), ft or usft: the unit of a CSV profile's numbers")
      ->check(CLI::IsMember({"m", "ft", "usft"}));
  profile
      ->add_option("--curves", options->curves,
                   "pvi (the default): tangents from PVI to PVI; quarter: less a quarter of "
                   "each curve between grades of opposite sign")
      ->check(CLI::IsMember({"pvi", "quarter"}));
  profile->add_flag("--carry-speed", options->carry_speed,
                    "enter each tangent at the speed the truck left the one before at "
                    "(adds speed_in, speed_out, critical_station, chain)");
  profile
      ->add_option("--format", options->format,
                   "csv (the default) or markdown: a table per profile and direction to paste")
      ->check(CLI::IsMember({"csv", "markdown"}));
  // Captures the pointer by value; a reference to the local would dangle once this function
  // returns.
  profile->callback([options] { run_profile_command(*options); });
}
