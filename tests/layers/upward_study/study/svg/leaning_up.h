// An SVG header that reaches up into the profile, a folder above it: the
// layer check must refuse it.
#include "study/profile/profile.h"
#include "study/svg/document.h"
