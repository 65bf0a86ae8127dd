// Presolve carries starts into its presolved problem through the crush routines of postsolve,
// which sits above it; they are installed here at load.
#include "presolve/postsolve/postsolve.h"

#include "presolve/presolve/presolve.h"

namespace {
const presolvecrushops crush = {postsolve_crushx, postsolve_crushpi};
const bool installed = (presolve_install_crush(&crush), true);
}  // namespace
