// Copies what the MPS reader returned into a problem.
#include "io/mps/mps.h"

#include <cstring>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "io/tok/modelparts.h"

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
  if ((st = modelparts_store(env, lp, m->nsos, m->nsosmembers, m->sostype, m->sosbeg, m->sosind, m->soswt,
                             m->sosnames, m->usercuts, m->lazycons, m->indicators)) != 0)
    return st;
  for (int32_t k = 0; k < m->npwl; ++k) {
    const mpspwl &r = m->pwl[k];
    st = modelparts_add_pwl(env, lp, r.name, r.yname, r.xname, r.preslope, r.postslope, r.count, r.x, r.y);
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
