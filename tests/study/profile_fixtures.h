// The profile fixtures (small LandXML and CSV files written by hand, each
// as small as what it shows) and the table gradestudy profile makes of them.
#ifndef GRADECHECK_TESTS_STUDY_PROFILE_FIXTURES_H_
#define GRADECHECK_TESTS_STUDY_PROFILE_FIXTURES_H_

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "study/common/csv.h"

inline std::string profile_fixture(const std::string& name) {
  return std::string(GRADESTUDY_PROFILE_FIXTURES) + "/" + name;
}

// The fixture's bytes.
inline std::string profile_fixture_bytes(const std::string& name) {
  std::ifstream in(profile_fixture(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every record of a table, the header first.
inline std::vector<std::vector<std::string>> table_records(const std::string& text) {
  std::istringstream in(text);
  CsvReader reader(in);
  CsvRecord record;
  std::vector<std::vector<std::string>> records;
  while (reader.next(record)) records.emplace_back(record.fields.begin(), record.fields.end());
  if (reader.error()) throw std::runtime_error("not a table: " + reader.error()->message());
  return records;
}

#endif  // GRADECHECK_TESTS_STUDY_PROFILE_FIXTURES_H_
