// What an output path names once its links are followed, which decides how
// it is written: a regular file, or a name with no file yet, is replaced
// whole in its own folder; anything else that is there (a device, a FIFO, a
// socket) is written directly, as it cannot be replaced without harm.
#ifndef GRADECHECK_STUDY_COMMON_OUTPUT_TARGET_H_
#define GRADECHECK_STUDY_COMMON_OUTPUT_TARGET_H_

#include <sys/types.h>

#include <string>

struct OutputTarget {
  enum class Kind {
    missing,  // nothing there (a dangling link included): a file is made
    regular,  // a regular file (or a folder, which the rename refuses)
    direct,   // a device, FIFO or socket: opened and written as it is
  };
  Kind kind = Kind::missing;
  // The name to write. For `missing` and `regular`, the file the links lead
  // to, so the temporary goes in that file's folder; for `direct`, the path
  // as given (a link such as /dev/stdout is opened through).
  std::string path;
  mode_t permissions = 0;  // `regular`: the file's own, kept by the new one
  // Which file it is: the file's own device and inode, or for `missing`
  // those of the folder it will be made in, beside `path`'s last name.
  dev_t device = 0;
  ino_t inode = 0;
};

// Looks at `path`. Throws StudyError ("cannot write <path>: <system
// error>") when the path or its links cannot be looked at.
OutputTarget output_target(const std::string& path);

// Standard output as a target: `regular` with its identity when it is a
// regular file, else `direct`.
OutputTarget standard_output_target();

// Whether writing both would make one replace the other: the same regular
// file, or the same new name in the same folder. A device or FIFO named
// twice takes both writes in turn and is never the same.
bool same_replaced_file(const OutputTarget& a, const OutputTarget& b);

#endif  // GRADECHECK_STUDY_COMMON_OUTPUT_TARGET_H_
