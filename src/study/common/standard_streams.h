// Descriptors 0, 1 and 2 are the standard streams even when the caller
// closed them (`>&-`): a file opened into one of them would receive what
// is meant for that stream, a table inside a picture.
#ifndef GRADECHECK_STUDY_COMMON_STANDARD_STREAMS_H_
#define GRADECHECK_STUDY_COMMON_STANDARD_STREAMS_H_

// Opens each closed standard stream on /dev/null, which reads as empty and
// takes whatever is written. Call first, before any file is opened.
void open_closed_standard_streams();

#endif  // GRADECHECK_STUDY_COMMON_STANDARD_STREAMS_H_
