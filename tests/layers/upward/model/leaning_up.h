// A model header that reaches up into the process layer: the layer check
// must refuse it.
#include "model/kinds.h"
#include "process/ending.h"
