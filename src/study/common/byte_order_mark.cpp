// Only the UTF-8 mark: a file in UTF-16 is not CSV or LandXML that
// gradestudy reads, mark or no mark.
#include "study/common/byte_order_mark.h"

std::string_view without_byte_order_mark(std::string_view bytes) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (bytes.substr(0, mark.size()) == mark) bytes.remove_prefix(mark.size());
  return bytes;
}
