// The basis condition estimate as the problem queries, the simplex drivers and the MIP node
// sampling ask for it: the LP's own factorization, bounded at 1e37.
#include "core/env/status.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/lusolve/lusolve.h"

int lpq_basis_condition_estimate(localenv *env, lpproblem *lp, double *kappa) {
  *kappa = -1;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  // A quadratic objective is judged on its KKT sub-problem, which is not built here.
  if (lpq_prob_is_qp_class(lp)) return ZRVERR_NO_FACTOR;
  if (!lpq_prob_has_factor(lp)) return ZRVERR_NO_FACTOR;
  st = lusolve_condition_any(env, lp, kappa, 1e37);
  // The bound holds for the product too, not only for the intermediate norms.
  if (st == 0 && *kappa > 1e37) *kappa = 1e75;
  return st;
}
