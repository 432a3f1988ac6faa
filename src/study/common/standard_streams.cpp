// open(2) hands out the lowest free number, so opening /dev/null until it
// comes out above 2 fills every closed stream in turn.
#include "study/common/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

void open_closed_standard_streams() {
  for (;;) {
    const int null_stream = ::open("/dev/null", O_RDWR);
    if (null_stream < 0) return;  // the stream stays closed, and its use fails
    if (null_stream > STDERR_FILENO) {
      ::close(null_stream);
      return;
    }
  }
}
