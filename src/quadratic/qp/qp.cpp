#include "quadratic/qp/qp.h"

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"

void qp_free_kkt_child(localenv *env, lpproblem *lp) {
  if (lp != nullptr && lp->qobj != nullptr && lp->qobj->kkt != nullptr) prob_free(env, &lp->qobj->kkt);
}

void qp_free_q_factors(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->qobj == nullptr) return;
  mem_env_free(env, &lp->qobj->cholesky);
  mem_env_free(env, &lp->qobj->ldl);
}

void qp_invalidate_kkt_child(localenv *env, lpproblem *lp) {
  if (lp != nullptr && lp->qobj != nullptr && lp->qobj->kkt != nullptr)
    lpq_invalidate_on_change(env, lp->qobj->kkt, 43);
}

void qp_mark_kkt_stale(lpproblem *lp) {
  if (lp != nullptr && lp->qobj != nullptr && lp->qobj->kkt != nullptr) lp->qobj->kktvalid = 0;
}
