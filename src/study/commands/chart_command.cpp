// The chart subcommands read their case from options as a batch reads it
// from a row: the same type words and the same plain numbers.
#include "study/commands/chart_command.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "study/charts/critical_chart.h"
#include "study/charts/speed_chart.h"
#include "study/common/case_cells.h"
#include "study/common/output_file.h"
#include "study/common/study_error.h"

namespace {

struct ChartOptions {
  std::string type;
  std::string entry_speed;
  std::string grade;
  std::string length;
  std::string grades = "0.5:9:0.1";
  bool log = false;
  std::string output;
};

HighwayKind option_type(const std::string& text) {
  std::string message;
  const std::optional<HighwayKind> kind = read_type("--type", text, message);
  if (!kind) throw StudyError(message);
  return *kind;
}

float option_number(const char* name, std::string_view text) {
  std::string message;
  const std::optional<float> value = read_number(name, text, message);
  if (!value) throw StudyError(message);
  return *value;
}

void write_chart(const std::string& output, const std::string& svg) {
  OutputFile out = OutputFile::for_option(output);
  out.write(svg);
  out.commit();
}

void run_speed_chart(const ChartOptions& o) {
  SpeedChartCase c;
  c.kind = option_type(o.type);
  c.entry_speed = option_number("--entry-speed", o.entry_speed);
  c.grade = option_number("--grade", o.grade);
  if (!o.length.empty()) c.grade_length = option_number("--length", o.length);
  write_chart(o.output, speed_chart_svg(c));
}

void run_critical_chart(const ChartOptions& o) {
  const HighwayKind kind = option_type(o.type);
  std::vector<float> entry_speeds;
  std::string_view list = o.entry_speed;
  for (;;) {
    const std::size_t comma = list.find(',');
    entry_speeds.push_back(option_number("--entry-speed", list.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  const std::vector<float> grades = grade_range(o.grades);
  if (entry_speeds.size() * grades.size() > max_critical_points)
    throw StudyError("--entry-speed and --grades: " + std::to_string(entry_speeds.size()) +
                     " speeds at " + std::to_string(grades.size()) + " grades are more than " +
                     std::to_string(max_critical_points) + " points");
  write_chart(o.output,
              critical_chart_svg(kind, grades, critical_series(kind, entry_speeds, grades), o.log));
}

void add_common_options(CLI::App* command, ChartOptions& o) {
  command->add_option("--type", o.type, "highway type: TWO, MULTI or FREEWAY")->required();
  command->add_option("-o,--output", o.output,
                      "write the SVG to this file (whole or not at all) instead of "
                      "standard output");
}

}  // namespace

void add_chart_command(CLI::App& app) {
  auto options = std::make_shared<ChartOptions>();
  CLI::App* chart = app.add_subcommand("chart", "Draw a chart of the model as SVG");
  chart->require_subcommand(1);

  CLI::App* speed =
      chart->add_subcommand("speed", "The truck's speed against the distance along one grade");
  add_common_options(speed, *options);
  speed->add_option("--entry-speed", options->entry_speed, "entry speed (km/h)")->required();
  speed->add_option("--grade", options->grade, "grade (%, positive uphill)")->required();
  speed->add_option("--length", options->length,
                    "grade length (m): marked on the chart, and the verdict in the title");
  speed->callback([options] { run_speed_chart(*options); });

  CLI::App* critical = chart->add_subcommand(
      "critical", "The critical length against the grade, one line per entry speed");
  add_common_options(critical, *options);
  critical
      ->add_option("--entry-speed", options->entry_speed,
                   "entry speeds (km/h), separated by commas: 80,100,120")
      ->required();
  critical
      ->add_option("--grades", options->grades,
                   "grades (%) from FROM to TO in steps of STEP, as FROM:TO:STEP")
      ->capture_default_str();
  critical->add_flag("--log", options->log, "a logarithmic length axis");
  critical->callback([options] { run_critical_chart(*options); });
}
