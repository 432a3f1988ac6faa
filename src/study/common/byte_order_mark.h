// The UTF-8 byte order mark a spreadsheet or an editor may put at the start
// of a file. It is no part of the first column's name or of the XML.
#ifndef GRADECHECK_STUDY_COMMON_BYTE_ORDER_MARK_H_
#define GRADECHECK_STUDY_COMMON_BYTE_ORDER_MARK_H_

#include <string_view>

// `bytes` without a byte order mark at their start.
std::string_view without_byte_order_mark(std::string_view bytes);

#endif  // GRADECHECK_STUDY_COMMON_BYTE_ORDER_MARK_H_
