// The temporary files of outputs not yet committed, under the WebAssembly
// system interface: no signal can end the page's run, so there is nothing
// to remove on one, and no handler. The files are made as on POSIX.
#include "study/common/temporary_files.h"

#include <fcntl.h>
#include <stdlib.h>

TemporaryFile create_temporary(const std::string& pattern) {
  TemporaryFile file;
  std::string path = pattern;
  file.fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (file.fd >= 0) file.path = path;
  return file;
}

void forget_temporary(int) {}
