// What the model loaders (MPS and LP) store beside the linear data: special ordered sets, user
// cuts, lazy constraints, indicator and piecewise-linear constraints read into plain arrays.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct namearray;
struct rowbuf;

// Copies the sets (when nsos > 0: sosbeg with nsos + 1 entries), then the user cuts and lazy
// constraints, then the indicator rows (first: indicator column, second: relation code, negative
// for a complemented indicator) into the problem. Each part is optional. The first failure ends
// the copy and is returned as the store answered it.
int modelparts_store(localenv *env, lpproblem *lp, int32_t nsos, int64_t nsosmembers, const char *sostype,
                     const int64_t *sosbeg, const int32_t *sosind, const double *soswt, const namearray *sosnames,
                     const rowbuf *usercuts, const rowbuf *lazycons, const rowbuf *indicators);
// Adds one piecewise-linear constraint y = f(x) given by column names; a name the problem does not
// have prints its message on the error channel and answers 1210.
int modelparts_add_pwl(localenv *env, lpproblem *lp, const char *name, const char *yname, const char *xname,
                       double preslope, double postslope, int32_t count, const double *x, const double *y);
