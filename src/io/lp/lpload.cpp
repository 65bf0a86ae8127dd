// Copying a read LP model into a problem: the read-and-copy front end's use of the LP readers.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "io/lp/lp.h"

int lpread_load_model(localenv *env, lpproblem *lp, lpmodel *m) {
  bool any_type = false;
  for (int32_t j = 0; m->ctype != nullptr && j < m->ncols; ++j) any_type = any_type || m->ctype[j] != 'C';
  int st = prob_copylp(env, lp, m->ncols, m->nrows, m->objsen, m->obj, m->rhs, m->sense, m->matbeg, m->matcnt,
                       m->matind, m->matval, m->lb, m->ub, nullptr, m->colname, m->rowname);
  if (st != 0) return st;
  lp->lp->objoffset = m->objconst;
  if ((st = prob_copyobjname(env, lp, m->objname)) != 0) return st;
  if (any_type) {
    int32_t cap = lp->lp->colcap > m->ncols ? lp->lp->colcap : m->ncols;
    char *types = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(cap > 0 ? cap : 1)));
    if (types == nullptr) return 1001;
    std::memcpy(types, m->ctype, static_cast<size_t>(m->ncols));
    if ((st = prob_set_ctype(env, lp, types)) != 0) return st;
  }
  // Sets, cuts, indicators, quadratic and piecewise-linear parts need stores the problem does not
  // have yet: refuse rather than drop them silently.
  if (m->nsos > 0 || m->indicators != nullptr || m->usercuts != nullptr || m->lazycons != nullptr || m->npwl > 0 ||
      m->qnz > 0 || m->qcons != nullptr)
    return 1811;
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
