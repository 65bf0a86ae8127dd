#include "core/problem/probquery.h"
#include "mip/support/mipsup.h"

#include <cstring>

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

int mipsup_has_searchrec(const lpproblem *lp) { return lp != nullptr && lp->mip != nullptr && lp->mip->search != nullptr; }

void mipsup_free_searchrec(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->self != lp || lp->mip == nullptr || lp->mip->search == nullptr) return;
  mem_env_free(env, &lp->mip->search->incumbent.x);
  mem_env_free(env, &lp->mip->search);
}

void mipsup_release_shared(localenv *env, mipdatarec *m) {
  if (m == nullptr || m->shared == nullptr) return;
  if (m->ownshared) {
    mem_env_free(env, &m->shared);
  } else {
    --m->shared->holders;
    m->shared = nullptr;
  }
  m->ownshared = 0;
}

void mipsup_free_mipdata_parts(localenv *env, lpproblem *lp, int flags) {
  if (lp == nullptr || lp->mip == nullptr) return;
  mipsup_free_searchrec(env, lp);
  mipsup_release_shared(env, lp->mip);
  if (!(flags & 1)) mipsup_order_free(env, &lp->mip->order);
  if (!(flags & 2)) mem_env_free(env, &lp->mip->starts);
  if (flags == 0) mem_env_free(env, &lp->mip);
}

int mipsup_row_slacks(localenv *env, lpproblem *lp, const double *x, double **out) {
  const lpdata *d = lp->lp;
  double *s = static_cast<double *>(mem_env_alloc(env, uint64_t(d->rows > 0 ? d->rows : 1) * sizeof(double)));
  if (s == nullptr) return ZRVERR_NO_MEMORY;
  const double *rs = d->rowscale_inuse, *cs = d->colscale_inuse;
  bool scaled = rs != nullptr && cs != nullptr;
  for (int i = 0; i < d->rows; ++i) s[i] = 0.0;
  for (int j = 0; j < d->cols; ++j) {
    int64_t beg = d->matbeg[j], end = beg + d->matcnt[j];
    for (int64_t k = beg; k < end; ++k) {
      int i = d->matind[k];
      double a = scaled ? d->matval[k] * rs[i] * cs[j] : d->matval[k];
      s[i] += a * x[j];
    }
  }
  for (int i = 0; i < d->rows; ++i) {
    double rhs = scaled ? d->rhs[i] * rs[i] : d->rhs[i];
    s[i] = d->sense[i] == 'R' ? s[i] - rhs : rhs - s[i];
  }
  *out = s;
  return 0;
}

int mipsup_extract_incumbent(localenv *env, lpproblem *lp, double *objval, double *x, double *slack, int rbegin,
                             int rend, int cbegin, int cend) {
  const lpdata *d = lp->lp;
  const mipincumbent &inc = lp->mip->search->incumbent;
  const double *cs = (d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr) ? d->colscale_inuse : nullptr;
  if (objval != nullptr) *objval = d->objsen * inc.objval;
  if (x != nullptr)
    for (int j = cbegin; j <= cend; ++j) x[j - cbegin] = cs ? inc.x[j] / cs[j] : inc.x[j];
  if (slack != nullptr && rbegin <= rend) {
    double *full = static_cast<double *>(mem_env_alloc(env, uint64_t(d->cols > 0 ? d->cols : 1) * sizeof(double)));
    if (full == nullptr) return ZRVERR_NO_MEMORY;
    for (int j = 0; j < d->cols; ++j) full[j] = cs ? inc.x[j] / cs[j] : inc.x[j];
    double *rows = nullptr;
    int st = mipsup_row_slacks(env, lp, full, &rows);
    mem_env_free(env, &full);
    if (st != 0) return st;
    for (int i = rbegin; i <= rend; ++i) slack[i - rbegin] = rows[i];
    mem_env_free(env, &rows);
  }
  return 0;
}

int mipsup_mipdata_ensure(localenv *env, lpproblem *lp) {
  if (lp->mip != nullptr) return 0;
  lp->mip = static_cast<mipdatarec *>(mem_env_calloc(env, 1, sizeof(mipdatarec)));
  return lp->mip != nullptr ? 0 : ZRVERR_NO_MEMORY;
}

int node_prob_has_mipincumbent(const lpproblem *lp) {
  return lp != nullptr && lp->mip != nullptr && lp->mip->search != nullptr && lp->mip->search->incumbent.present;
}

int node_prob_has_mipresult(const lpproblem *lp) {
  lpproblem *r = nullptr;
  if (lp == nullptr) return 0;
  if (!lpq_prob_resolve(lp, &r)) return 0;
  const lpproblem *p = r ? r : lp;
  return p->mip != nullptr && p->mip->search != nullptr && p->mip->search->status != 0;
}

int mip_incumbent_has_x(const mipincumbent *inc) { return inc != nullptr && inc->hasx && inc->x != nullptr; }

int mipsup_incumbent_has_x(const lpproblem *lp) {
  return lp != nullptr && lp->mip != nullptr && lp->mip->search != nullptr &&
         mip_incumbent_has_x(&lp->mip->search->incumbent);
}

int mipsup_search_status(const lpproblem *lp) {
  return lp != nullptr && lp->mip != nullptr && lp->mip->search != nullptr ? lp->mip->search->status : 0;
}

namespace {

void mip_release(localenv *env, lpproblem *lp) { mipsup_free_mipdata_parts(env, lp, 0); }

void mip_discard(localenv *env, lpproblem *lp, int action) {
  switch (action) {
    case PARTDO_MIP_SEARCH: mipsup_free_searchrec(env, lp); break;
    case PARTDO_MIP_SHARED:
      if (lp != nullptr) mipsup_release_shared(env, lp->mip);
      break;
    case PARTDO_MIP_KEEP_MODEL: mipsup_free_mipdata_parts(env, lp, 3); break;
    case PARTDO_MIP_KEEP_ORDER: mipsup_free_mipdata_parts(env, lp, 1); break;
    default: mip_release(env, lp); break;
  }
}

// The priority order follows deleted columns.
int mip_edited(localenv *, lpproblem *lp, const probedit *e) {
  if (e->kind != PROBEDIT_COLS_DELETED || lp->mip == nullptr) return 0;
  if (e->map != nullptr)
    mipsup_order_delcols_set(lp->mip->order, e->map, e->base);
  else
    mipsup_order_delcols_range(lp->mip->order, e->index, e->index + e->count - 1);
  return 0;
}

int64_t mip_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_MIP_SEARCH ? mipsup_has_searchrec(lp) : 0;
}

const probpartops mip_part = {"MIP data", mip_release, mip_discard, mip_ask, nullptr, mip_edited, nullptr, nullptr};
const bool registered = prob_part_register(PART_MIP, &mip_part);

}  // namespace
