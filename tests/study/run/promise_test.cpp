// gradestudy batch and gradecheck side by side on the same cases: the same
// ending, and the whole report exactly the one the batch's row describes,
// its crawl speed and critical length in the report's own fields. The cases are
// the examples, the corridor fixture and a few thousand generated ones
// (GRADESTUDY_PROMISE_CASES sets how many).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "downgrade_report.h"
#include "expected_report.h"
#include "study/common/csv.h"
#include "study/common/number_text.h"
#include "study_run.h"

namespace {

struct Case {
  std::string type, entry_speed, grade, grade_length;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The example folders' cases written in plain numbers (the syntax-error
// example is no case).
std::vector<Case> example_cases() {
  std::vector<Case> cases;
  for (const auto& entry : std::filesystem::directory_iterator(GRADECHECK_EXAMPLES)) {
    if (!entry.is_directory()) continue;
    std::istringstream in(read_file(entry.path().string() + "/input.txt"));
    Case c;
    in >> c.type >> c.entry_speed >> c.grade >> c.grade_length;
    const bool plain = parse_number_text(c.entry_speed).status == NumberTextStatus::ok &&
                       parse_number_text(c.grade).status == NumberTextStatus::ok &&
                       parse_number_text(c.grade_length).status == NumberTextStatus::ok;
    if (plain) cases.push_back(c);
  }
  return cases;
}

std::vector<Case> fixture_cases() {
  std::istringstream in(read_file(study_fixture("corridor.csv")));
  CsvReader reader(in);
  CsvRecord record;
  reader.next(record);  // id,station,type,entry_speed,grade,grade_length,note
  std::vector<Case> cases;
  while (reader.next(record))
    cases.push_back({std::string(record.fields[2]), std::string(record.fields[3]),
                     std::string(record.fields[4]), std::string(record.fields[5])});
  EXPECT_FALSE(reader.error());
  return cases;
}

// Realistic cases and the edges: speeds near the crawl speed and the
// curve's limits, downgrades, grades steep enough to overflow, exponents.
std::vector<Case> generated_cases(std::size_t count) {
  std::mt19937 random(2026);
  auto pick = [&](double low, double high, int decimals) {
    std::uniform_real_distribution<double> value(low, high);
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value(random), std::chars_format::fixed, decimals);
    return std::string(text, end.ptr);
  };
  const char* types[] = {"TWO", "MULTI", "FREEWAY"};
  std::vector<Case> cases;
  for (std::size_t i = 0; i < count; ++i) {
    Case c;
    c.type = types[random() % 3];
    switch (random() % 6) {
      case 0:  // anywhere on the model
        c.entry_speed = pick(0, 220, 2);
        c.grade = pick(-30, 30, 3);
        break;
      case 1:  // steep downgrades, where exponentials overflow
        c.entry_speed = pick(20, 140, 1);
        c.grade = pick(-3500, -100, 1);
        break;
      case 2:  // exponent notation
        c.entry_speed = pick(0.5, 1.3, 3) + "e2";
        c.grade = pick(1, 90, 1) + "E-1";
        break;
      default:  // design cases
        c.entry_speed = std::to_string(40 + 10 * (random() % 10));
        c.grade = pick(0, 10, 1);
        break;
    }
    c.grade_length = pick(0, 3000, static_cast<int>(random() % 3));
    cases.push_back(c);
  }
  return cases;
}

struct Row {
  std::string crawl_speed, critical_length, outcome, message;
};

std::vector<Row> batch_rows(const std::vector<Case>& cases) {
  std::string csv = "type,entry_speed,grade,grade_length\n";
  for (const Case& c : cases)
    csv += c.type + "," + c.entry_speed + "," + c.grade + "," + c.grade_length + "\n";
  const RunOutcome run = run_gradestudy({"batch"}, csv);
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  std::istringstream in(run.standard_output);
  CsvReader reader(in);
  CsvRecord record;
  reader.next(record);
  std::vector<Row> rows;
  while (reader.next(record))
    rows.push_back({std::string(record.fields[5]), std::string(record.fields[6]),
                    std::string(record.fields[7]), std::string(record.fields[8])});
  EXPECT_FALSE(reader.error());
  return rows;
}

// A case's number as both programs read it.
float value_of(const std::string& text) { return parse_number_text(text).value; }

// What gradecheck's run must show for the batch's row; empty when it does.
std::string disagreement(const Case& c, const Row& row) {
  ScratchDir dir;
  dir.write("input.txt",
            c.type + "\n" + c.entry_speed + " " + c.grade + " " + c.grade_length + "\n");
  const RunOutcome run = run_program(gradecheck_binary(), {}, "", dir.path());
  const std::vector<std::string> report = crlf_lines(dir.read("result.txt"));
  std::ostringstream why;
  if (row.outcome == "math_failure") {
    if (run.exit_status != 3) why << "exit status " << run.exit_status << ", not 3; ";
    if (run.standard_error.find("- " + row.message + " error") == std::string::npos)
      why << "no \"" << row.message << "\" diagnostic; ";
  } else if (run.exit_status != 0) {
    why << "exit status " << run.exit_status << "; ";
  }
  // The batch's figures, put in the report's fields, are the report; a
  // downgrade, below zero only and without figures, is what gradecheck
  // reports as too near the crawl speed.
  if (row.outcome == "downgrade" &&
      !(value_of(c.grade) < 0 && row.crawl_speed.empty() && row.critical_length.empty()))
    why << "a downgrade not below zero or with figures; ";
  if (row.outcome == "near_crawl_speed" && value_of(c.grade) < 0)
    why << "near_crawl_speed below zero; ";
  const std::vector<std::string> expected = expected_report(as_gradecheck_reports(
      c.type, {row.outcome, value_of(c.entry_speed), value_of(c.grade), value_of(c.grade_length),
               figure_of(row.crawl_speed), figure_of(row.critical_length)}));
  if (expected.empty()) why << "no report for outcome " << row.outcome << "; ";
  if (report != expected) {
    why << "report differs:";
    for (const std::string& line : report) why << " [" << line << "]";
    why << " instead of";
    for (const std::string& line : expected) why << " [" << line << "]";
  }
  const std::string text = why.str();
  return text.empty() ? ""
                      : c.type + " " + c.entry_speed + " " + c.grade + " " + c.grade_length + " (" +
                            row.outcome + "): " + text;
}

TEST(Promise, GradecheckAgreesWithEveryBatchRow) {
  std::vector<Case> cases = example_cases();
  ASSERT_GE(cases.size(), 5u);
  for (const Case& c : fixture_cases()) cases.push_back(c);
  const char* count = std::getenv("GRADESTUDY_PROMISE_CASES");
  for (const Case& c : generated_cases(count ? std::strtoul(count, nullptr, 10) : 3000))
    cases.push_back(c);
  const std::vector<Row> rows = batch_rows(cases);
  ASSERT_EQ(rows.size(), cases.size());

  std::vector<std::string> found(cases.size());
  std::vector<std::thread> workers;
  const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (std::size_t i = t; i < cases.size(); i += threads)
        found[i] = disagreement(cases[i], rows[i]);
    });
  for (std::thread& worker : workers) worker.join();

  std::map<std::string, int> outcomes;
  for (const Row& row : rows) ++outcomes[row.outcome];
  for (const char* outcome : {"not_level", "level", "near_crawl_speed", "no_solution_r1",
                              "no_solution_r2", "math_failure", "downgrade"})
    EXPECT_GT(outcomes[outcome], 0) << "no case ends " << outcome;
  int shown = 0;
  for (const std::string& f : found)
    if (!f.empty() && shown++ < 20) ADD_FAILURE() << f;
}

}  // namespace
