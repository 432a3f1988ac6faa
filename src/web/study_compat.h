// What gradestudy's sources use and the WebAssembly system interface or
// libc++ 14 lack, declared for its module (study_compat.cpp defines them):
// file modes, which WASI does not have; a unique temporary file, named or
// not (tmpfile, which wasi-libc declares and does not define); and
// from_chars for double, which libc++ 14 does not have.
#ifndef GRADECHECK_WEB_STUDY_COMPAT_H_
#define GRADECHECK_WEB_STUDY_COMPAT_H_

#include <sys/types.h>

#include <charconv>
#include <cstdio>

extern "C" {
mode_t umask(mode_t mask);
int fchmod(int fd, mode_t mode);
int mkostemp(char* pattern, int flags);
}

namespace std {
// Plain decimal notation as strtod reads it, rounded correctly; a value
// beyond double's range, or one that underflows, is out of range.
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);
}  // namespace std

#endif  // GRADECHECK_WEB_STUDY_COMPAT_H_
