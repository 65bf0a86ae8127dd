#include "presolve/postsolve/postsolve.h"

#include "zorva.h"

// No reductions are recorded yet, so there is nothing to map through.
int postsolve_crushx(localenv *, lpproblem *, const double *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int postsolve_crushpi(localenv *, lpproblem *, const double *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }
