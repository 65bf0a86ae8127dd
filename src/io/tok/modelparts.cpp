// Special parts of a read model stored into a problem, shared by the model loaders.
#include "io/tok/modelparts.h"

#include "core/env/env.h"
#include "core/problem/names.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/tok/rowbuf.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

using rowadder = int (*)(localenv *, lpproblem *, int32_t, int64_t, const double *, const char *, const int64_t *,
                         const int32_t *, const double *, char **);

int store_rows(localenv *env, lpproblem *lp, const rowbuf *b, rowadder add) {
  if (b == nullptr || b->nrows <= 0) return 0;
  return add(env, lp, b->nrows, b->begin[b->nrows], b->rhs, b->sense, b->begin, b->index, b->value,
             names_pointers(b->names));
}

int column_missing(localenv *env, const char *format, const char *column, const char *expression) {
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], format, column, expression);
  return 1210;
}

}  // namespace

int modelparts_store(localenv *env, lpproblem *lp, int32_t nsos, int64_t nsosmembers, const char *sostype,
                     const int64_t *sosbeg, const int32_t *sosind, const double *soswt, const namearray *sosnames,
                     const rowbuf *usercuts, const rowbuf *lazycons, const rowbuf *indicators) {
  int st = 0;
  if (nsos > 0 && (st = mipsup_copysos(env, lp, nsos, nsosmembers, sostype, sosbeg, sosind, soswt,
                                       names_pointers(sosnames))) != 0)
    return st;
  if ((st = store_rows(env, lp, usercuts, mipdata_usercuts_add)) != 0) return st;
  if ((st = store_rows(env, lp, lazycons, mipdata_lazy_add)) != 0) return st;
  if (const rowbuf *b = indicators; b != nullptr) {
    for (int32_t i = 0; i < b->nrows; ++i) {
      const int32_t code = b->second[i];
      // Returned as it is: the add prints nothing itself, so a positive status still needs its report.
      st = indicator_add(env, lp, b->first[i], code < 0, static_cast<int32_t>(b->begin[i + 1] - b->begin[i]),
                         b->sense[i], b->rhs[i], b->index + b->begin[i], b->value + b->begin[i],
                         code < 0 ? -code : code, names_get(b->names, i));
      if (st != 0) return st;
    }
    prob_type_code(lp);
  }
  return 0;
}

int modelparts_add_pwl(localenv *env, lpproblem *lp, const char *name, const char *yname, const char *xname,
                       double preslope, double postslope, int32_t count, const double *x, const double *y) {
  int xi = -1, yi = -1;
  if (lpq_get_colindex(env, lp, xname, &xi) != 0 || xi < 0)
    return column_missing(env, "Error: variable name %s in piecewise liner expression %s is not found.\n", xname,
                          name);
  if (lpq_get_colindex(env, lp, yname, &yi) != 0 || yi < 0)
    return column_missing(env, "Error: variable name %s in piecewise linear expression %s is not found.\n", yname,
                          name);
  return genconstr_add_pwl(env, lp, yi, xi, preslope, postslope, count, x, y, name);
}
