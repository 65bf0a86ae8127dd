// Row slacks of given column values and reduced costs of given row duals, over the problem's own
// data in caller units. Presolve and the start and solution writers use them.
#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

int presolve_slackfromx(localenv *env, lpproblem *lp, const double *x, double *slack, int) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  const double *rs = d->rowscale_inuse, *cs = d->colscale_inuse;
  bool scaled = rs != nullptr && cs != nullptr;
  for (int i = 0; i < d->rows; ++i) slack[i] = scaled ? d->rhs[i] * rs[i] : d->rhs[i];
  uint64_t work = uint64_t(d->rows);
  for (int j = 0; j < d->cols; ++j) {
    int64_t beg = d->matbeg[j], end = beg + d->matcnt[j];
    for (int64_t k = beg; k < end; ++k) {
      int i = d->matind[k];
      double a = scaled ? d->matval[k] * rs[i] * cs[j] : d->matval[k];
      slack[i] -= a * x[j];
    }
    work += uint64_t(end - beg);
  }
  tick_charge(tick_env_counter(env), work);
  return 0;
}

int presolve_djfrompi(localenv *env, lpproblem *lp, const double *pi, double *dj) {
  if (lp->qobj != nullptr) return ZRVERR_NOT_FOR_QP;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  const double *rs = d->rowscale_inuse, *cs = d->colscale_inuse;
  bool scaled = rs != nullptr && cs != nullptr;
  uint64_t work = 0;
  for (int j = 0; j < d->cols; ++j) {
    double v = scaled ? d->obj[j] * cs[j] : d->obj[j];
    int64_t beg = d->matbeg[j], end = beg + d->matcnt[j];
    for (int64_t k = beg; k < end; ++k) {
      int i = d->matind[k];
      double a = scaled ? d->matval[k] * rs[i] * cs[j] : d->matval[k];
      v -= a * pi[i];
    }
    dj[j] = v;
    work += uint64_t(end - beg) + 1;
  }
  tick_charge(tick_env_counter(env), work);
  return 0;
}
