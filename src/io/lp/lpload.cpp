// Copying a read LP model into a problem: the read-and-copy front end's use of the LP readers.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "io/lp/lp.h"
#include "io/tok/modelparts.h"

int lpread_load_model(localenv *env, lpproblem *lp, lpmodel *m) {
  // Quadratic parts have no store yet: refuse before the problem is touched rather than drop them.
  if (m->qnz > 0 || m->qcons != nullptr) return 1811;
  // Without integer columns or sections that need them the problem stays continuous.
  bool any_type = false;
  for (int32_t j = 0; m->ctype != nullptr && j < m->ncols; ++j) any_type = any_type || m->ctype[j] != 'C';
  bool keep_types = any_type || m->nsos > 0 || m->indicators != nullptr || m->usercuts != nullptr ||
                    m->lazycons != nullptr;
  int st = prob_copylp(env, lp, m->ncols, m->nrows, m->objsen, m->obj, m->rhs, m->sense, m->matbeg, m->matcnt,
                       m->matind, m->matval, m->lb, m->ub, nullptr, m->colname, m->rowname);
  if (st != 0) return st;
  lp->lp->objoffset = m->objconst;
  if ((st = prob_copyobjname(env, lp, m->objname[0] != '\0' ? m->objname : nullptr)) != 0) return st;
  if (keep_types && m->ctype != nullptr) {
    // The problem takes the array over; it spans the column capacity, since range columns get types too.
    int32_t cap = lp->lp->colcap > m->ncols ? lp->lp->colcap : m->ncols;
    char *types = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(cap > 0 ? cap : 1)));
    if (types == nullptr) return 1001;
    std::memcpy(types, m->ctype, static_cast<size_t>(m->ncols));
    if ((st = prob_set_ctype(env, lp, types)) != 0) return st;
  }
  if ((st = modelparts_store(env, lp, m->nsos, m->nsosmembers, m->sostype, m->sosbeg, m->sosind, m->soswt,
                             m->sosnames, m->usercuts, m->lazycons, m->indicators)) != 0)
    return st;
  for (int32_t k = 0; k < m->npwl; ++k) {
    const pwlout &r = m->pwl[k];
    st = modelparts_add_pwl(env, lp, r.name, r.yname, r.xname, r.preslope, r.postslope, r.count, r.x, r.y);
    if (st != 0) return st;
  }
  return 0;
}

int lpread_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream) {
  lpmodel m{};
  lphints hints{};
  int st = lpread_any(env, filename, stream, LPREAD_ALL, &m, &hints);
  if (st == 0) st = lpread_load_model(env, lp, &m);
  lpmodel_free(env, &m);
  return st;
}
