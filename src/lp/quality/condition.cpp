// The exact condition number of the final basis, ||B||inf * ||inv(B)||inf, from one sparse solve
// per row with the current factorization.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/envlife/limits.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "lp/quality/quality.h"
#include "lp/splx/splx.h"

int lpq_basis_condition_exact(localenv *env, lpproblem *lp, double *kappa) {
  *kappa = -1;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  // A quadratic objective is judged on its KKT sub-problem, which is not built here.
  if (lpq_prob_is_qp_class(lp) || !lpq_prob_has_factor(lp) || lp->soln == nullptr || lp->soln->head == nullptr)
    return ZRVERR_NO_FACTOR;
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  tickcounter *tc = tick_env_counter(env);
  sparsevec y{};
  packedvec e{};
  mem_array<double> acc(env, m > 0 ? m : 1, true);
  if (!acc || splx_sparsevec_alloc(env, &y, m) != 0 || splx_packedvec_alloc(env, &e, 1) != 0) {
    splx_sparsevec_free(env, &y);
    splx_packedvec_free(env, &e);
    return ZRVERR_NO_MEMORY;
  }
  uint64_t work = 0;
  const int32_t *head = lp->soln->head;
  for (int32_t p = 0; p < m; ++p) {
    const int32_t k = head[p];
    if (k < d->colswithranges) {
      const int64_t end = d->matbeg[k] + d->matcnt[k];
      for (int64_t t = d->matbeg[k]; t < end; ++t) acc[d->matind[t]] += std::fabs(d->matval[t]);
      work += uint64_t(d->matcnt[k]);
    } else {
      acc[d->slackrow[k - d->colswithranges]] += 1.0;
    }
  }
  double normb = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    normb = std::fmax(normb, acc[i]);
    acc[i] = 0.0;
  }
  work += uint64_t(m) * 2;
  const splxfactorops *ops = splx_factor_ops();
  for (int32_t i = 0; i < m && st == 0; ++i) {
    splx_packedvec_set_unit(&e, i);
    st = ops->ftran_sparse(env, lp, &y, &e, tc);
    if (st != 0) break;
    splx_sparsevec_absadd(acc.get(), &y, tc);
    const int stop = env_check_abort(env);
    if (stop != 0) st = lpq_code_is_error(stop) ? stop : ZRVERR_CONDITION_TIME_LIM;
  }
  if (st == 0) {
    double norminv = 0.0;
    for (int32_t i = 0; i < m; ++i) norminv = std::fmax(norminv, acc[i]);
    *kappa = normb * norminv;
  }
  tick_charge(tc, work + uint64_t(m) * 2);
  splx_sparsevec_free(env, &y);
  splx_packedvec_free(env, &e);
  return st;
}
