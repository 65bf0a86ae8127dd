// Copies what the MPS reader returned into a problem.
#include "io/mps/mps.h"

#include <cstring>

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

// User cuts and lazy constraints of the file.
int load_rows(localenv *env, lpproblem *lp, const rowbuf *b, rowadder add) {
  if (b == nullptr || b->nrows <= 0) return 0;
  return add(env, lp, b->nrows, b->begin[b->nrows], b->rhs, b->sense, b->begin, b->index, b->value,
             names_pointers(b->names));
}

int pwl_column_missing(localenv *env, const char *format, const char *column, const char *expression) {
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], format, column, expression);
  return 1210;
}

}  // namespace

int mps_load_model(localenv *env, lpproblem *lp, mpsmodel *m) {
  // A file without integer columns or special sections keeps the problem continuous.
  bool any_type = false;
  for (int32_t j = 0; m->ctype != nullptr && j < m->ncols; ++j) any_type = any_type || m->ctype[j] != 'C';
  bool mipish = any_type || m->nsos > 0 || m->indicators != nullptr || m->usercuts != nullptr || m->lazycons != nullptr;
  // Range values are only handed on when some row is ranged.
  const double *range = nullptr;
  for (int32_t i = 0; i < m->nrows && range == nullptr; ++i)
    if (m->sense[i] == 'R') range = m->range;
  int st = prob_copylp(env, lp, m->ncols, m->nrows, m->objsen, m->obj, m->rhs, m->sense, m->matbeg, m->matcnt,
                       m->matind, m->matval, m->lb, m->ub, range, m->colname, m->rowname);
  if (st != 0) return st;
  lp->lp->objoffset = m->objconst;
  if ((st = prob_copyobjname(env, lp, m->objname)) != 0) return st;
  if (mipish && m->ctype != nullptr) {
    // The problem takes the array over; it spans the column capacity, since range columns get types too.
    int32_t cap = lp->lp->colcap > m->ncols ? lp->lp->colcap : m->ncols;
    char *types = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(cap > 0 ? cap : 1)));
    if (types == nullptr) return ZRVERR_NO_MEMORY;
    std::memcpy(types, m->ctype, static_cast<size_t>(m->ncols));
    if ((st = prob_set_ctype(env, lp, types)) != 0) return st;
  }
  if (m->nsos > 0 &&
      (st = mipsup_copysos(env, lp, m->nsos, m->nsosmembers, m->sostype, m->sosbeg, m->sosind, m->soswt,
                           m->sosnames != nullptr ? names_pointers(m->sosnames) : nullptr)) != 0)
    return st;
  if ((st = load_rows(env, lp, m->usercuts, mipdata_usercuts_add)) != 0) return st;
  if ((st = load_rows(env, lp, m->lazycons, mipdata_lazy_add)) != 0) return st;
  if (const rowbuf *b = m->indicators; b != nullptr) {
    // The second word holds the relation code, negative for a complemented indicator.
    for (int32_t i = 0; i < b->nrows; ++i) {
      int32_t code = b->second[i];
      st = indicator_add(env, lp, b->first[i], code < 0, static_cast<int32_t>(b->begin[i + 1] - b->begin[i]),
                         b->sense[i], b->rhs[i], b->index + b->begin[i], b->value + b->begin[i],
                         code < 0 ? -code : code, names_get(b->names, i));
      // Returned as it is: the add prints nothing itself, so a positive status still needs its report.
      if (st != 0) return st;
    }
    prob_type_code(lp);
  }
  for (int32_t k = 0; k < m->npwl; ++k) {
    const mpspwl &r = m->pwl[k];
    int x = -1, y = -1;
    if (lpq_get_colindex(env, lp, r.xname, &x) != 0 || x < 0)
      return pwl_column_missing(env, "Error: variable name %s in piecewise liner expression %s is not found.\n",
                                r.xname, r.name);
    if (lpq_get_colindex(env, lp, r.yname, &y) != 0 || y < 0)
      return pwl_column_missing(env, "Error: variable name %s in piecewise linear expression %s is not found.\n",
                                r.yname, r.name);
    st = genconstr_add_pwl(env, lp, y, x, r.preslope, r.postslope, r.count, r.x, r.y, r.name);
    if (st != 0) return st;
  }
  return 0;
}

int mps_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream) {
  mpsmodel m{};
  mpshints hints{};
  int st = mps_read(env, filename, stream, &m, &hints);
  if (st == 0) st = mps_load_model(env, lp, &m);
  mps_model_free(env, &m);
  return st;
}
