#include "presolve/postsolve/postsolve.h"

#include "presolve/presolve/presolve.h"
#include "zorva.h"

// The replay of the reduction stack is not built yet, so there is nothing to map through.
int postsolve_crushx(localenv *, lpproblem *, const double *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int postsolve_crushpi(localenv *, lpproblem *, const double *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }

namespace {
const presolvecrushops crush = {postsolve_crushx, postsolve_crushpi};
const bool installed = (presolve_install_crush(&crush), true);
}  // namespace
