#include "quadratic/qp/qp.h"

#include <cstring>

#include "core/env/env.h"
#include "core/problem/construct.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/root/kkt.h"

int qp_refactor_reload(localenv *, lpproblem *) { return ZRVERR_UNSUPPORTED_OPERATION; }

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

// Diagonal Q of a problem of the QP class.
int lpq_prob_q_is_diagonal(const lpproblem *lp) {
  return lpq_prob_is_qp_class(lp) && lp->qobj != nullptr && lp->qobj->separable != 0;
}

// Nonconvex terms recorded for a problem of the QP class.
int lpq_prob_has_nonconvex_qp_data(const lpproblem *lp) {
  return lpq_prob_is_qp_class(lp) && lp->kkt != nullptr && (lp->kkt->nterms1 > 0 || lp->kkt->nterms2 > 0);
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

int64_t quadratic_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_PERTURBED && lp->qpwork != nullptr && lp->qpwork->perturbed != 0;
}

int quadratic_edited(localenv *env, lpproblem *lp, const probedit *e) {
  if (e->kind != PROBEDIT_QOBJ_DROPPED || lp->qobj == nullptr) return 0;
  qp_free_q_factors(env, lp);
  if (e->flag) {
    lp->qobj->ncols = 0;
  } else {
    qp_free_kkt_child(env, lp);
    mem_env_free(env, &lp->qobj);
  }
  return 0;
}

// A clone takes the quadratic objective without its factors and KKT companion, and the record of
// nonconvex terms.
int quadratic_copy(localenv *env, lpproblem *dst, const lpproblem *src) {
  int st = mem_env_copy(env, &dst->qobj, src->qobj);
  if (st == 0 && dst->qobj != nullptr) {
    dst->qobj->cholesky = nullptr;
    dst->qobj->ldl = nullptr;
    dst->qobj->kkt = nullptr;
    dst->qobj->kktvalid = 0;
  }
  if (st == 0) st = mem_env_copy(env, &dst->kkt, src->kkt);
  return st;
}

const probpartops quadratic_part = {"quadratic",      quadratic_release, quadratic_discard, quadratic_ask,
                                    nullptr,          quadratic_edited,  nullptr,           quadratic_copy};
const bool registered = prob_part_register(PART_QUADRATIC, &quadratic_part);

}  // namespace
