// WebAssembly's floating point always rounds to nearest and never traps:
// the environment the model wants is the only one there is.
#include "process/numeric_environment.h"

#include <fenv.h>

void set_numeric_environment() {
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
}
