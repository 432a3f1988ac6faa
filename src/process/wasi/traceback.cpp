// The traceback under the WebAssembly system interface: the module cannot
// walk its own call stack, so the listing is left out.
#include "process/traceback.h"

std::string traceback_listing() { return {}; }
