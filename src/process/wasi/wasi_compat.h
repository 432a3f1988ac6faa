// What the POSIX ground of a run names and the WebAssembly system interface
// lacks, so that the same connection and ending code compiles there. Each
// stands for a case that cannot arise under WASI: the standard streams are
// always open, and standard error is a stream the host takes whole.
#ifndef GRADECHECK_PROCESS_WASI_WASI_COMPAT_H_
#define GRADECHECK_PROCESS_WASI_WASI_COMPAT_H_

#include <fcntl.h>
#include <poll.h>  // sigset_t, which signal.h declares only for POSIX sources
#include <signal.h>

#ifndef PIPE_BUF
#define PIPE_BUF 4096
#endif
#ifndef F_DUPFD_CLOEXEC
#define F_DUPFD_CLOEXEC 1030  // refused with EINVAL, which ends the connection as on Linux
#endif

#endif  // GRADECHECK_PROCESS_WASI_WASI_COMPAT_H_
