#include "presolve/presolve/presolve.h"

#include "core/env/env.h"
#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "presolve/postsolve/postsolve.h"

void presolve_free(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->presolve == nullptr) return;
  // A record protected while a start is being stored stays.
  if (lp->presolve->state == 2) return;
  if (lp->presolve->reduced != nullptr) prob_free(env, &lp->presolve->reduced);
  mem_env_free(env, &lp->presolve);
}


using namespace probi;

int lpq_prob_has_restart_data(const lpproblem *lp) {
  if (!lpq_prob_is_valid(lp)) return 0;
  const presolverec *pr = lp->presolve;
  if (pr != nullptr && pr->state != 0) return 1;
  int st = lp->solstat;
  if (st == 1 || st == 2 || st == 3 || st == 5) return 0;
  if (pr == nullptr) return 1;
  const lpproblem *red = pr->reduced;
  if (red == nullptr) return 0;
  if (lpq_prob_is_valid(red) && red->start != nullptr &&
      ((red->start->cstat != nullptr && red->start->rstat != nullptr) ||
       (red->start->x != nullptr && red->start->slack != nullptr)))
    return 1;
  return pr->carried != 0 ? 1 : 0;
}

int lpq_presolve_settings_match(const localenv *env, const lpproblem *lp, int method) {
  if (!lpq_prob_has_presolve(lp)) return 0;
  localenv *e = const_cast<localenv *>(env);
  const presolvesnapshot &s = lp->presolve->snap;
  if (s.presolve != param_int_or(e, PARAM_Preprocessing_Presolve, 0)) return 0;
  if (s.numpass != param_int_or(e, PARAM_Preprocessing_NumPass, 0)) return 0;
  if (s.aggregator != param_int_or(e, PARAM_Preprocessing_Aggregator, 0)) return 0;
  if (s.dependency != param_int_or(e, PARAM_Preprocessing_Dependency, 0)) return 0;
  if (s.fill != param_long_or(e, PARAM_Preprocessing_Fill, 0)) return 0;
  if (s.dual != param_int_or(e, PARAM_Preprocessing_Dual, 0)) return 0;
  if (s.reduce != param_int_or(e, PARAM_Preprocessing_Reduce, 0)) return 0;
  if (s.linear != param_int_or(e, PARAM_Preprocessing_Linear, 0)) return 0;
  if (!(s.h3031 == param_double_or(e, PARAM_h3031, 0.0))) return 0;  // a NaN never matches
  if (s.h1126 != param_int_or(e, PARAM_h1126, 0)) return 0;
  if (s.qtolin != param_int_or(e, PARAM_Preprocessing_QToLin, 0)) return 0;
  if (s.target != param_int_or(e, PARAM_OptimalityTarget, 0)) return 0;
  if (s.h1125 != param_int_or(e, PARAM_h1125, 0)) return 0;
  return method == LPQ_ANY_METHOD || method == lp->presolve->method ? 1 : 0;
}

namespace {

void presolve_discard(localenv *env, lpproblem *lp, int action) {
  if (action != PARTDO_PRESOLVE_SEARCH) {
    presolve_free(env, lp);
  } else if (lp != nullptr && lp->presolve != nullptr && lp->presolve->reduced != nullptr) {
    prob_part_discard(env, lp->presolve->reduced, PART_MIP, PARTDO_MIP_SEARCH);
  }
}

int64_t presolve_ask(const lpproblem *lp, int question, int64_t) {
  const presolverec *pr = lp->presolve;
  if (pr == nullptr) return 0;
  switch (question) {
    case PARTASK_PRESOLVE_STATE: return pr->state;
    case PARTASK_PRESOLVE_REDUCE: return pr->snap.reduce;
    default: return 0;
  }
}

// Values of a start given to the problem follow into the presolved model, which starts its next
// run there (statuses do not); the record is protected while the start is stored, or dropped
// to state 0 when the values could not follow.
int carry_start(localenv *env, lpproblem *lp, const double *cprim, const double *rdual) {
  presolverec *pr = lp->presolve;
  int carried = 0;
  lpproblem *red = pr->reduced;
  double *px = nullptr, *ppi = nullptr;
  if ((cprim != nullptr || rdual != nullptr) && !lpq_prob_is_valid(red)) {
    carried = ZRVERR_NO_PROBLEM;
  } else {
    if (cprim != nullptr) {
      px = mem_env_alloc_array<double>(env, red->lp->cols);
      carried = px == nullptr ? ZRVERR_NO_MEMORY : postsolve_crushx(env, lp, cprim, px);
    }
    if (carried == 0 && rdual != nullptr) {
      ppi = mem_env_alloc_array<double>(env, red->lp->rows);
      carried = ppi == nullptr ? ZRVERR_NO_MEMORY : postsolve_crushpi(env, lp, rdual, ppi);
    }
    if (carried == 0 && (px != nullptr || ppi != nullptr))
      carried = lpq_store_start(env, red, nullptr, nullptr, px, nullptr, nullptr, ppi, 0);
  }
  mem_env_free(env, &px);
  mem_env_free(env, &ppi);
  pr->state = carried == 0 ? 2 : 0;
  return carried;
}

int presolve_edited(localenv *env, lpproblem *lp, const probedit *e) {
  if (lp->presolve == nullptr) return 0;
  switch (e->kind) {
    case PROBEDIT_PRESOLVE_STATE: lp->presolve->state = e->flag; return 0;
    case PROBEDIT_START_COPIED: return lp->presolve->state != 0 ? carry_start(env, lp, e->x, e->pi) : 0;
    default: return 0;
  }
}

lpproblem *presolve_held(const lpproblem *lp) { return lp->presolve != nullptr ? lp->presolve->reduced : nullptr; }

const probpartops presolve_part = {"presolve",    presolve_free,    presolve_discard, presolve_ask,
                                   nullptr,       presolve_edited,  presolve_held, nullptr};
const bool registered = prob_part_register(PART_PRESOLVE, &presolve_part);

}  // namespace
