// The system's own words for an error number (strerror), after the file or
// step it concerns.
#include "study/common/study_error.h"

#include <cstring>

std::string with_system_error(const std::string& what, int error_number) {
  return what + ": " + std::strerror(error_number);
}
