// Placeholder until the exact field lands.
#include "report/format_fixed.h"

std::string format_fixed(float, int width, int) {
  return std::string(static_cast<std::size_t>(width), '*');
}
