// A value from a file or the command line, shown inside a message.
#ifndef GRADECHECK_STUDY_COMMON_MESSAGE_TEXT_H_
#define GRADECHECK_STUDY_COMMON_MESSAGE_TEXT_H_

#include <string>
#include <string_view>

// `text` in double quotes for a message: a quote or backslash gets a
// backslash, a control byte shows as \xNN, and more than 40 bytes are cut
// with "..." after the closing quote; the cut is made before a UTF-8
// character that it would split.
std::string quoted_for_message(std::string_view text);

#endif  // GRADECHECK_STUDY_COMMON_MESSAGE_TEXT_H_
