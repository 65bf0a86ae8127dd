#include "quadratic/qp/qp.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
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

namespace {

void quadratic_release(localenv *env, lpproblem *lp) {
  qp_free_kkt_child(env, lp);
  qp_free_q_factors(env, lp);
  if (lp != nullptr) mem_env_free(env, &lp->qpwork);
}

void quadratic_discard(localenv *env, lpproblem *lp, int action) {
  switch (action) {
    case PARTDO_QUAD_KKT: qp_free_kkt_child(env, lp); break;
    case PARTDO_QUAD_FACTORS: qp_free_q_factors(env, lp); break;
    case PARTDO_QUAD_KKT_CHANGED: qp_invalidate_kkt_child(env, lp); break;
    case PARTDO_QUAD_KKT_STALE: qp_mark_kkt_stale(lp); break;
    default: quadratic_release(env, lp); break;
  }
}

const probpartops quadratic_part = {"quadratic", quadratic_release, quadratic_discard, nullptr};
const bool registered = prob_part_register(PART_QUADRATIC, &quadratic_part);

}  // namespace
