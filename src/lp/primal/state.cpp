// The primal state: phase, pricing kind, working tolerances, perturbation and stall state, the
// bound and right-hand-side copies a run may shift, the pricing records and weights.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "lp/primal/primal.h"

namespace {

void free_records(localenv *env, primalstate *ps) {
  primal_partial_free_of(env, ps);
  primal_fullprice_free_of(env, ps);
  primal_devex_free_of(env, ps);
  primal_sepricer_free_of(env, ps);
}

}  // namespace

int32_t primal_candidate_size(int32_t m) {
  return m < 100 ? 5 : m < 500 ? 10 : m < 1000 ? 15 : m < 5000 ? 20 : m < 10000 ? 25 : m < 100000 ? 30 : 35;
}

int32_t primal_repair_depth(int32_t m, int32_t singlimit) {
  int32_t e = m < 10 ? 0 : m < 100 ? 1 : m < 1000 ? 2 : m < 10000 ? 3 : 4;
  if (singlimit != 0 && e >= singlimit) e = singlimit - 1;
  return e;
}

int primal_state_create(localenv *env, lpproblem *p) {
  const lpdata *d = p->lp;
  const int32_t ns = d->colswithranges, m = d->rows, nv = d->basecols;
  tickcounter *tc = tick_env_counter(env);
  primalstate *ps = p->primal;
  if (ps == nullptr) {
    const int64_t wsize = splx_weights_size(nv);
    if (wsize < 0) return ZRVERR_NO_MEMORY;
    const uint64_t head = splx_pad16u(sizeof(primalstate));
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, head + static_cast<uint64_t>(wsize)));
    if (block == nullptr) return ZRVERR_NO_MEMORY;
    ps = reinterpret_cast<primalstate *>(block);
    p->primal = ps;
    ps->ns = ns;
    ps->m = m;
    splx_weights_init(&ps->weights, block + head, nv, m, d->cols, env->gen->h1054 == 0, tc);
    ps->lb = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(std::max(ns, 1)) * sizeof(double)));
    ps->ub = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(std::max(ns, 1)) * sizeof(double)));
    ps->rhs = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(std::max(m, 1)) * sizeof(double)));
    ps->dy = static_cast<double *>(mem_env_calloc(env, static_cast<uint64_t>(std::max(m, 1)), sizeof(double)));
    int status = 0;
    if (ps->lb == nullptr || ps->ub == nullptr || ps->rhs == nullptr || ps->dy == nullptr || splx_packedvec_alloc(env, &ps->pv, m) != 0 ||
        (ps->ratio = splx_ratio_create(env, nv, &status)) == nullptr) {
      primal_state_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
  } else {
    splx_weights_init(&ps->weights, nullptr, ps->weights.count, m, d->cols, env->gen->h1054 == 0, tc);
    if (ps->partial != nullptr) mem_env_free(env, &ps->partial->cost);
    if (ps->se != nullptr) mem_env_free(env, &ps->se->keys);
  }
  ps->phase = 0;
  ps->dualrun = 0;
  ps->pricing = 0;
  ps->rejected = 0;
  ps->zero = 0;
  ps->entering = 2100000000;
  splx_perturb_state_init(&ps->pert, env);
  ps->p1tol = 1e-7;
  splx_stall_control_init(&ps->stall, env, p);
  ps->candlen = 0;
  ps->pgradient = env->gen->Simplex_PGradient;
  for (int64_t &c : ps->counters) c = 0;
  for (int32_t &w : ps->words) w = 0;
  return 0;
}

void primal_state_free(localenv *env, lpproblem *p) {
  if (p == nullptr || p->primal == nullptr) return;
  primalstate *ps = p->primal;
  free_records(env, ps);
  mem_env_free(env, &ps->lb);
  mem_env_free(env, &ps->ub);
  mem_env_free(env, &ps->rhs);
  mem_env_free(env, &ps->dy);
  splx_packedvec_free(env, &ps->pv);
  splx_ratio_free(env, &ps->ratio);
  mem_env_free(env, &p->primal);
}

int primal_state_perturbed(const lpproblem *p) { return p->primal != nullptr && p->primal->pert.perturbed != 0; }

int splx_state_tolerances(const lpproblem *p, double *opt, double *feas) {
  if (p->primal != nullptr) {
    *opt = p->primal->opttol;
    *feas = p->primal->feastol;
    return 1;
  }
  if (p->dual != nullptr) {
    *opt = p->dual->opttol;
    *feas = p->dual->feastol;
    return 1;
  }
  return 0;
}

void primal_work_settings(localenv *env, lpproblem *p) {
  simplexwork *w = p->splx;
  const int32_t m = p->lp->rows;
  if (w == nullptr) return;
  w->itlimit = env->gen->Simplex_Limits_Iterations;
  w->candlen = primal_candidate_size(m);
  w->timelimit = env->gen->TimeLimit;
  w->singtol = env->gen->Internal_singtol;
  w->singlimit = env->gen->Simplex_Limits_Singularity;
  w->singcount = 0;
  w->repairdepth = primal_repair_depth(m, w->singlimit);
  w->objlimit = p->lp->objsen < 0 ? -env->gen->Simplex_Limits_UpperObj : env->gen->Simplex_Limits_LowerObj;
}

void primal_state_settings(localenv *env, lpproblem *p, int32_t pricing) {
  primalstate *ps = p->primal;
  primal_work_settings(env, p);
  const double feas = env->gen->Simplex_Tolerances_Feasibility;
  ps->opttol = env->gen->Simplex_Tolerances_Optimality;
  ps->feastol = feas;
  ps->basefeas = ps->ratiofeas = std::min(p->lp->primaltol, feas);
  ps->pricing = pricing;
}

int primal_limit_status(lpproblem *p, int code) {
  if (code != ZRV_STOP_IT_LIMIT && code != ZRV_STOP_TIME_LIMIT && code != ZRV_STOP_ABORTED &&
      code != ZRV_STOP_DETTIME_LIMIT)
    return code;
  p->solstat = code;
  if (p->soln != nullptr) {
    p->soln->pfeas = p->primal != nullptr && p->primal->phase == 1 ? 0 : 1;
    p->soln->dfeas = 0;
  }
  return 0;
}

int primal_tolerance_retry(localenv *env, lpproblem *p, int32_t *retries, int skip) {
  primalstate *ps = p->primal;
  if (skip || ps == nullptr || *retries > 0) return 0;
  const double feas = env->gen->Simplex_Tolerances_Feasibility, opt = env->gen->Simplex_Tolerances_Optimality;
  bool retry = false;
  if (p->solstat == 3)
    retry = ps->p1tol > 1e-7;
  else if (p->solstat == 1)
    retry = ps->feastol > feas || ps->opttol > opt;
  if (!retry) return 0;
  ++*retries;
  ps->feastol = feas;
  ps->basefeas = std::min(feas, ps->basefeas);
  ps->opttol = opt;
  ps->p1tol = std::min(1e-7, ps->p1tol);
  ps->entering = 2100000000;
  ps->zero = 0;
  ps->ratiofeas = std::min(ps->basefeas, ps->ratiofeas);
  p->solstat = 0;
  if (p->soln != nullptr) p->soln->pfeas = p->soln->dfeas = 0;
  return 1;
}

// The tolerances the simplex states were built under are no looser than the current settings.
int lpq_prob_tolerances_hold(const localenv *env, const lpproblem *lp) {
  if (lp == nullptr || lp->splx == nullptr) return 0;
  double feas = param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 0.0),
         opt = param_double_or(env, PARAM_Simplex_Tolerances_Optimality, 0.0),
         mark = param_double_or(env, PARAM_Simplex_Tolerances_Markowitz, 0.0);
  double stopt, stfeas;
  if (!splx_state_tolerances(lp, &stopt, &stfeas)) return 0;
  if (stfeas > feas || stopt > opt) return 0;
  if (lp->splx->markowitz - 1e-10 > mark || stopt - 1e-10 > opt || stfeas - 1e-10 > feas) return 0;
  return 1;
}
