// Equality rows that are combinations of other rows: the factorization's dependent-row finder
// examines the live part of the record, and its verdict removes the rows or proves infeasibility.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/construct.h"
#include "core/problem/modeldata.h"
#include "core/text/chan.h"
#include "lp/lu/luentry.h"
#include "presolve/presolve/presolve.h"

namespace {

// The live rows and columns of the record as a problem of their own (objective 0, bounds
// [0, 1e20]); rowmap receives each record row's number there (-1 for a removed row).
lpproblem *live_problem(localenv *env, lpproblem *lp, presolverec *pr, int32_t *rowmap, int *status) {
  modeldata md;
  std::memset(&md, 0, sizeof(md));
  int32_t m = 0, n = 0;
  int64_t nz = 0;
  for (int32_t i = 0; i < pr->rows; ++i) rowmap[i] = pr->rowcnt[i] >= 0 ? m++ : -1;
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] < 0) continue;
    ++n;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p)
      if (pr->rowcnt[pr->rowind[p]] > 0) ++nz;
  }
  *status = 0;
  if (m == 0 || nz == 0) return nullptr;
  md.objsen = 1;
  md.nrows = m;
  md.rowcap = m;
  md.ncols = n;
  md.colcap = n;
  md.nzcap = nz;
  md.sense = mem_env_alloc_array<char>(env, m);
  md.rhs = mem_env_alloc_array<double>(env, m);
  md.obj = mem_env_calloc_array<double>(env, n);
  md.lb = mem_env_calloc_array<double>(env, n);
  md.ub = mem_env_alloc_array<double>(env, n);
  md.matbeg = mem_env_alloc_array<int64_t>(env, static_cast<int64_t>(n) + 1);
  md.matcnt = mem_env_alloc_array<int32_t>(env, n);
  md.matind = mem_env_alloc_array<int32_t>(env, nz);
  md.matval = mem_env_alloc_array<double>(env, nz);
  if (md.sense == nullptr || md.rhs == nullptr || md.obj == nullptr || md.lb == nullptr || md.ub == nullptr ||
      md.matbeg == nullptr || md.matcnt == nullptr || md.matind == nullptr || md.matval == nullptr) {
    modeldata_free(env, &md);
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  for (int32_t i = 0; i < pr->rows; ++i) {
    if (rowmap[i] < 0) continue;
    md.sense[rowmap[i]] = pr->sense[i];
    md.rhs[rowmap[i]] = pr->rhs[i];
  }
  int64_t pos = 0;
  int32_t k = 0;
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] < 0) continue;
    md.ub[k] = 1e20;
    md.matbeg[k] = pos;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      md.matind[pos] = rowmap[r];
      md.matval[pos++] = pr->coef[p];
    }
    md.matcnt[k] = static_cast<int32_t>(pos - md.matbeg[k]);
    ++k;
  }
  md.matbeg[n] = pos;
  char *name = nullptr;
  const char *src = lp->lp->name != nullptr ? lp->lp->name : "";
  const size_t len = std::strlen(src) + 1;
  name = mem_env_alloc_array<char>(env, static_cast<int64_t>(len));
  if (name == nullptr) {
    modeldata_free(env, &md);
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  std::memcpy(name, src, len);
  lpproblem *t = prob_construct(env, status, &name, &md);
  mem_env_free(env, &name);
  modeldata_free(env, &md);
  return t;
}

}  // namespace

int presolve_dependent_rows(localenv *env, lpproblem *lp, int onproblem) {
  presolverec *pr = lp->presolve;
  mem_array<int32_t> rowmap(env, pr->rows);
  if (!rowmap) return ZRVERR_NO_MEMORY;
  lpproblem *examined = lp;
  lpproblem *temp = nullptr;
  int st = 0;
  // The record is a copy of the problem itself: before any reduction the problem can be examined
  // as it stands.
  if (onproblem) {
    for (int32_t i = 0; i < pr->rows; ++i) rowmap[i] = i;
  } else {
    temp = live_problem(env, lp, pr, rowmap.get(), &st);
    if (temp == nullptr) return st;
    examined = temp;
  }
  const int32_t m = examined->lp->rows;
  mem_array<int32_t> flag(env, m, true);
  mem_array<double> residual(env, m, true);
  int32_t ndep = 0;
  if (!flag || !residual) st = ZRVERR_NO_MEMORY;
  if (st == 0) st = lu_dependent_rows(env, examined, &ndep, flag.get(), residual.get(), 1e-8);
  if (st == 0 && ndep > 0) {
    const double t = pr->feastol;
    for (int32_t i = 0; i < pr->rows && st == 0; ++i) {
      const int32_t k = rowmap[i];
      if (k < 0 || flag[k] == 0) continue;
      const double r = std::fabs(residual[k]);
      if (r > 100 * t) {
        if (presolve_messages_on(env, pr) && i < pr->probrows) {
          char buf[32];
          chan_printf(env, env->channels[CHAN_RESULTS], "Row '%.255s' is dependent and infeasible.\n",
                      presolve_rowname(pr, i, buf));
        }
        st = ZRVERR_PRESOLVE_INFEASIBLE;
      } else if (r < t) {
        st = presolve_remove_row(env, pr, i, 1, 1);
      }
    }
  }
  if (temp != nullptr) prob_free(env, &temp);
  return st;
}
