// Problem type and column types.
#include <cstring>

#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

using namespace probi;

void prob_type_code(lpproblem *p) {
  const lpdata *d = p->lp;
  bool mixed = d->ctype != nullptr || (d->cache != nullptr && d->cache->ctype != nullptr && d->cache->ncols > 0);
  if (mixed)
    p->probtype = p->qcons != nullptr ? PROBTYPE_MIQCP : p->qobj != nullptr ? PROBTYPE_MIQP : PROBTYPE_MILP;
  else
    p->probtype = p->qcons != nullptr ? PROBTYPE_QCP : p->qobj != nullptr ? PROBTYPE_QP : PROBTYPE_LP;
}

int prob_set_ctype(localenv *env, lpproblem *p, char *ctype) {
  lpdata *d = p->lp;
  if (d->ctype != ctype) release(env, &d->ctype);
  d->ctype = ctype;
  int32_t n = 0;
  for (int32_t j = 0; j < d->cols; ++j)
    if (ctype[j] != 'C') ++n;
  for (int32_t j = d->cols; j < d->colswithranges; ++j) ctype[j] = 'C';
  d->nnoncont = n;
  charge(env, static_cast<uint64_t>(d->colswithranges));
  lpq_invalidate_on_change(env, p, PROBCHG_CTYPES);
  prob_type_code(p);
  return 0;
}

int mipsup_create_ctype(localenv *env, lpproblem *lp) {
  lpdata *d = lp->lp;
  char *t = static_cast<char *>(mem_env_alloc(env, uint64_t(d->colcap > 0 ? d->colcap : 1)));
  if (t == nullptr) return ZRVERR_NO_MEMORY;
  std::memset(t, 'C', size_t(d->colcap > 0 ? d->colcap : 1));
  mem_env_free(env, &d->ctype);
  d->ctype = t;
  d->nnoncont = 0;
  return 0;
}

void prob_mark_mixed(lpproblem *p) {
  p->probtype = lpq_prob_is_qp_class(p) ? PROBTYPE_MIQP : lpq_prob_is_qcp_class(p) ? PROBTYPE_MIQCP : PROBTYPE_MILP;
}

int prob_entry_checks(localenv *env, lpproblem *p) {
  int st = env_check(env, p);
  if (st != 0) return st;
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_is_not_fixed(p)) return ZRVERR_NOT_SINGLE_PROBLEM;
  return 0;
}
