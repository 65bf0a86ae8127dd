// Zero-objective feasibility start: before its main loop the primal driver may solve the model once
// with its objective removed (presolve, then a nested primal run on the presolved model) and carry
// the basis found back as the problem's stored start. Large models only, when a bound test on the
// rows suggests that feasibility is the hard part; hidden parameter 1097 forces or forbids it.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/modify.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr double kInf = 1e20;
constexpr int32_t kMinRows = 2000;
constexpr int kChangeNotFinal = 58;

// The four parameters the call changes, put back on every way out.
struct savedzero {
  genparams *g;
  int32_t h1097, h1043, dual, presolve;
  explicit savedzero(genparams *gp)
      : g(gp), h1097(gp->h1097), h1043(gp->h1043), dual(gp->Preprocessing_Dual), presolve(gp->Preprocessing_Presolve) {}
  ~savedzero() {
    g->h1097 = h1097;
    g->h1043 = h1043;
    g->Preprocessing_Dual = dual;
    g->Preprocessing_Presolve = presolve;
  }
  savedzero(const savedzero &) = delete;
  savedzero &operator=(const savedzero &) = delete;
};

bool is_presolve_outcome(int status) {
  return status == ZRVERR_PRESOLVE_INF_OR_UNBD || status == ZRVERR_PRESOLVE_ABORTED ||
         status == ZRVERR_PRESOLVE_INFEASIBLE || status == ZRVERR_PRESOLVE_UNBOUNDED ||
         status == ZRVERR_PRESOLVE_TIME_LIM || status == ZRVERR_PRESOLVE_DETTIME_LIM;
}

}  // namespace

int splx_zero_objective_marks_row(localenv *env, const lpproblem *p, int *marked) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows;
  *marked = 0;
  mem_array<double> lo(env, std::max(m, 1), true), hi(env, std::max(m, 1), true);
  if (!lo || !hi) return ZRVERR_NO_MEMORY;
  const double eps = env->gen->Simplex_Tolerances_Feasibility;
  bool anysingleton = false, anyonesigned = false;
  int64_t work = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    const int32_t cnt = d->matcnt[j];
    if (cnt == 0) continue;
    const int64_t b = d->matbeg[j];
    const double l = d->lb[j], u = d->ub[j];
    const bool hasl = l > -kInf, hasu = u < kInf;
    work += cnt;
    if (cnt == 1) {
      anysingleton = true;
      const int32_t i = d->matind[b];
      const double a = d->matval[b];
      if (a <= 0) {
        hi[i] = hasl ? hi[i] + a * l : kInf;
        lo[i] = hasu ? lo[i] + a * u : -kInf;
      } else {
        lo[i] = hasl ? lo[i] + a * l : -kInf;
        hi[i] = hasu ? hi[i] + a * u : kInf;
      }
      continue;
    }
    double t = 0.0;
    if (hasl)
      t = l < 0 && hasu && u <= -l ? u : l;
    else if (hasu)
      t = u;
    bool pushing = false, relieving = false, whole = true;
    for (int64_t e = b; e < b + cnt; ++e) {
      const int32_t i = d->matind[e];
      const double a = d->matval[e];
      lo[i] += t * a;
      hi[i] += t * a;
      if (d->sense[i] == 'L') {
        (a > 0 ? pushing : relieving) = true;
      } else if (d->sense[i] == 'G') {
        (a <= 0 ? pushing : relieving) = true;
      } else {
        whole = false;
        break;
      }
    }
    if (whole && !(pushing && relieving)) anyonesigned = true;
  }
  splx_charge(tick_env_counter(env), 3 * work + d->colswithranges);
  if (!anysingleton && !anyonesigned) return 0;
  for (int32_t i = 0; i < m && *marked == 0; ++i) {
    const double b = d->rhs[i];
    const bool below = lo[i] > b + eps, above = hi[i] < b - eps;
    if (d->sense[i] == 'L')
      *marked = below;
    else if (d->sense[i] == 'G')
      *marked = above;
    else
      *marked = below || above;
  }
  splx_charge(tick_env_counter(env), m);
  return 0;
}

int splx_zero_objective_start(localenv *env, lpproblem *p, int32_t *pricing, int *aborted, int64_t *iterations,
                              double *passthrough, int32_t *made) {
  genparams *g = env->gen;
  savedzero saved(g);
  const lpdata *d = p->lp;
  if (g->h1097 == 0) {
    if (d->rows < kMinRows) return 0;
    bool anyobj = false;
    for (int32_t j = 0; j < d->cols && !anyobj; ++j) anyobj = d->obj[j] != 0.0;
    if (!anyobj) return 0;
    int marked = 0;
    const int st = splx_zero_objective_marks_row(env, p, &marked);
    if (st != 0) return st;
    if (!marked) return 0;
    g->h1043 = 0;
  }
  timerrec timer;
  clock_timer_start(env, &timer);
  const int32_t n = d->cols;
  mem_array<double> savedobj(env, std::max(n, 1)), zero(env, std::max(n, 1), true);
  mem_array<int32_t> index(env, std::max(n, 1));
  if (!savedobj || !zero || !index) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < n; ++j) index[j] = j;
  int status = n > 0 ? lpq_get_obj(env, p, savedobj.get(), 0, n - 1) : 0;
  if (status != 0) return status;
  status = n > 0 ? prob_chgobj(env, p, n, index.get(), zero.get()) : 0;
  if (status != 0) return status;
  g->h1097 = -1;
  g->Preprocessing_Dual = -1;
  g->Preprocessing_Presolve = 1;
  do {
    if (p->presolve == nullptr) {
      status = presolve_lp_driver(env, p, 1);
      if (status != 0) break;
    }
    if (p->presolve == nullptr) break;
    lpproblem *q = presolve_reduced_problem(p);
    if (q == nullptr) {
      status = postsolve_uncrush_basis(env, p, -1);
      if (status == 0) *made = 1;
      break;
    }
    // the matrix of the nested run is not compressed: compression only saves memory
    double markowitz = g->Simplex_Tolerances_Markowitz;
    int local = 0;
    int nested = primal_simplex_driver(env, q, 0, 0, 0, &timer, g->Simplex_PGradient, &markowitz, *aborted, &local,
                                       0);
    (void)passthrough;
    if (nested == ZRVERR_NO_MEMORY) nested = 0;
    if (nested != 0) {
      status = nested;
      break;
    }
    *aborted = sol_status_user_aborted(q) ? 1 : 0;
    if (q->primal != nullptr) *pricing = q->primal->devex != nullptr ? 1 : q->primal->pricing;
    if (q->soln != nullptr) *iterations = q->soln->counters[SOLN_CTR_PHASE1];
    if (sol_status_not_final(q)) lpq_invalidate_on_change(env, q, kChangeNotFinal);
    if (sol_has_simplex_solution_status(q)) {
      status = postsolve_uncrush_basis(env, p, -1);
      if (status != 0) break;
    } else {
      prob_free_solution(env, p);
    }
    *made = 1;
  } while (false);
  const int back = n > 0 ? prob_chgobj(env, p, n, index.get(), savedobj.get()) : 0;
  if (status == 0) status = back;
  if (is_presolve_outcome(status)) status = 0;
  presolve_free(env, p);
  return status;
}
