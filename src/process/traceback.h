// The call-stack listing written under a severe or math diagnostic.
#ifndef GRADECHECK_PROCESS_TRACEBACK_H_
#define GRADECHECK_PROCESS_TRACEBACK_H_

// At most this many frames are listed.
inline constexpr int max_traceback_frames = 20;

#include <string>

// A header line and one line per active call, innermost first: image,
// program counter, routine, source line and source file, each "Unknown"
// where the debug information does not tell. Lines end in CR LF. Empty when
// the stack cannot be walked.
std::string traceback_listing();

#endif  // GRADECHECK_PROCESS_TRACEBACK_H_
