// What the stand-in endings throw, so in-process tests can see how a run
// would have ended.
#ifndef GRADECHECK_TESTS_SUPPORT_RUN_ENDED_H_
#define GRADECHECK_TESTS_SUPPORT_RUN_ENDED_H_

#include <optional>
#include <string>

#include "process/ending.h"

struct RunEnded {
  enum class How { stop, fail, math };
  How how = How::stop;
  ErrorNumber number{};             // fail
  int file_number = 0;              // fail
  std::string file_path;            // fail
  std::optional<int> system_error;  // fail
  std::string function_name;        // math
  std::string kind_word;            // math
};

#endif  // GRADECHECK_TESTS_SUPPORT_RUN_ENDED_H_
