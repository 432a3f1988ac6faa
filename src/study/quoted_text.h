// Text from the input as a message quotes it: in double quotes, cut short
// when long, control characters shown as '?', so a garbled file cannot
// flood or garble the terminal.
#ifndef GRADECHECK_STUDY_QUOTED_TEXT_H_
#define GRADECHECK_STUDY_QUOTED_TEXT_H_

#include <string>
#include <string_view>

// At most 40 bytes of `text`, then "..." when there was more.
std::string quoted(std::string_view text);

#endif  // GRADECHECK_STUDY_QUOTED_TEXT_H_
