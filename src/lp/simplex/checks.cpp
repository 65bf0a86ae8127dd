// Basis checks on a problem prepared for single pivots: the most infeasible basic variable, the most
// dual-infeasible nonbasic column, and whether the basis is optimal; and the superbasic setter.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"

namespace {

int as_api_status(int st) { return st == ZRVERR_INTERNAL_PIVOT_REJECTED ? ZRVERR_BAD_PIVOT : st; }

// Refresh, kind, preparation, the check, the closing step.
template <class Check> int checked(localenv *env, lpproblem *p, int primal, int dual, Check check) {
  int st = prob_refresh(env, p);
  if (st == 0) st = splx_refuse_kind(p);
  if (st != 0) return st;
  st = splx_prepare_pivot_api(env, p, primal, dual);
  if (st != 0) return as_api_status(st);
  check();
  return as_api_status(splx_pivot_finish(env, p));
}

}  // namespace

int32_t splx_most_primal_infeasible(localenv *env, const lpproblem *p, double *violation) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  double t = env->gen->Simplex_Tolerances_Feasibility;
  int32_t best = -1;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t k = s->head[i];
    const double x = s->value[i];
    if (k < d->colswithranges) {
      double v = 0.0;
      if (x > s->bup[i] + t) v = x - s->bup[i];
      if (x < s->blo[i] - (v > 0.0 ? v : t)) v = s->blo[i] - x;
      if (v > 0.0) {
        best = k;
        t = v;
      }
    } else if (k < d->basecols) {
      if (x < -t) {
        best = k;
        t = -x;
      }
    } else if (std::fabs(x) > t) {
      best = k;
      t = std::fabs(x);
    }
  }
  splx_charge(tick_env_counter(env), 3 * int64_t{d->rows});
  if (violation != nullptr) *violation = best >= 0 ? t : 0.0;
  return best < 0 ? SPLX_API_NONE : splx_api_index(p, best);
}

int32_t splx_most_dual_infeasible(localenv *env, const lpproblem *p, double *key) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const double tol = env->gen->Simplex_Tolerances_Optimality;
  double m = -tol;
  int32_t best = -1;
  for (int32_t j = 0; j < d->basecols; ++j) {
    if (j < d->colswithranges && std::fabs(d->ub[j] - d->lb[j]) < tol) continue;
    if (s->cstat[j] == 1) continue;
    const double dj = s->dj[j];
    if (s->cstat[j] == 3) {
      if (std::fabs(dj) > -m) {
        best = j;
        m = -std::fabs(dj);
      }
    } else if (dj < m) {
      best = j;
      m = dj;
    }
  }
  splx_charge(tick_env_counter(env), 2 * int64_t{d->basecols});
  if (key != nullptr) *key = best >= 0 ? m : 0.0;
  return best < 0 ? SPLX_API_NONE : splx_api_index(p, best);
}

int splx_check_feasibility(localenv *env, lpproblem *p) {
  solnrec *s = p->soln;
  s->pfeas = splx_most_primal_infeasible(env, p, nullptr) == SPLX_API_NONE ? 1 : 0;
  s->dfeas = splx_most_dual_infeasible(env, p, nullptr) == SPLX_API_NONE ? 1 : 0;
  const int optimal = s->pfeas == 1 && s->dfeas == 1 ? 1 : 0;
  p->solstat = optimal;
  s->status = optimal;
  return optimal;
}

int splx_checkpfeas(localenv *env, lpproblem *p, int *infeas) {
  return checked(env, p, 1, 0, [&]() { *infeas = splx_most_primal_infeasible(env, p, nullptr); });
}

int splx_checkdfeas(localenv *env, lpproblem *p, int *infeas) {
  return checked(env, p, 0, 1, [&]() { *infeas = splx_most_dual_infeasible(env, p, nullptr); });
}

int splx_checksoln(localenv *env, lpproblem *p, int *optimal) {
  return checked(env, p, 1, 1, [&]() { *optimal = splx_check_feasibility(env, p); });
}

int splx_set_superbasics(localenv *env, lpproblem *p, int count, const int *indices, const double *values) {
  lpdata *d = p->lp;
  solnrec *s = p->soln;
  if (s == nullptr || count < 0) return ZRVERR_BAD_ARGUMENT;
  tickcounter *tc = tick_env_counter(env);
  int rows = 0;
  auto make_superbasic = [&](int32_t j, double v) -> int {
    const int st = splx_indexlist_set(env, &s->list1, j, v);
    if (st != 0) return st;
    if (s->cstat[j] == 2) primal_rowwise_flip_column(p, j, tc);
    s->cstat[j] = 3;
    return 0;
  };
  for (int k = 0; k < count; ++k) {
    if (indices[k] < 0) {
      ++rows;
      continue;
    }
    const int st = make_superbasic(indices[k], values[k]);
    if (st != 0) return st;
  }
  if (rows > 0) {
    for (int k = 0; k < count; ++k) {
      if (indices[k] >= 0) continue;
      const int32_t j = splx_find_or_add_row_logical(p, -indices[k] - 1, tc);
      if (j < 0) return ZRVERR_NO_MEMORY;
      const int st = make_superbasic(j, values[k]);
      if (st != 0) return st;
    }
  }
  p->solstat = 0;
  s->status = 0;
  if (sol_has_simplex_solution(p) && p->splx != nullptr && lpq_prob_has_factor(p)) {
    primal_basic_rhs(p, p->splx->rowarr, tc);
    for (int32_t i = 0; i < d->rows; ++i) s->value[i] = p->splx->rowarr[i];
    const int st = splx_factor_ops()->ftran(env, p, s->value, tc);
    if (st != 0) return st;
  }
  if (p->dual != nullptr) p->dual->keysvalid = 0;
  return 0;
}
