// glibc's fenv, set once before any model arithmetic.
#include "process/numeric_environment.h"

#include <fenv.h>

void set_numeric_environment() {
  fesetround(FE_TONEAREST);
  fedisableexcept(FE_ALL_EXCEPT);  // glibc: trap on none of them
  feclearexcept(FE_ALL_EXCEPT);
}
