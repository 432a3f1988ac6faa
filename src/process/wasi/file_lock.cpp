// flock(2) under the WebAssembly system interface, which has no locks: a
// page's folder is its own, with no other process to keep out.
#include <sys/file.h>

extern "C" int flock(int, int) { return 0; }
