// A primal run made ready on a problem from its slack basis (work record, primal state with the
// pricing record of the kind, bound copies, factor, phase), the pass loop a driver runs with the
// removal of perturbations and shifts at its end, and an independent check of the final basis.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/env/status.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"

struct primalfix : lpfix {
  void start(lpproblem *p, int32_t pricing) {
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, pricing), 0);
    if (p->primal->se != nullptr) primal_norms_init(env, p, nullptr, 0);
    ASSERT_EQ(primal_pricing_start(env, p), 0);
  }
  // Passes until a solution status with no perturbation or shift left, a failure or the
  // iteration limit; the run's status.
  int run(lpproblem *p, int64_t limit = 100000) {
    int64_t refmark = p->splx->refactors;
    int32_t phasemark = p->primal->phase;
    int removals = 0;
    int32_t retries = 0;
    while (p->soln->counters[SOLN_ITCOUNT] < limit) {
      int st = primal_pass_retry(env, p);
      if (st != 0) return st;
      if (p->soln->status != 0) {
        primalstate *ps = p->primal;
        if (!(ps->pert.perturbed || ps->pert.shifts > 0) || removals > 5) {
          if (primal_tolerance_retry(env, p, &retries, 0) == 0) return 0;
          p->soln->status = 0;
          continue;
        }
        ++removals;
        splx_remove_perturbation(&ps->stall, env, p);
        p->solstat = p->soln->status = 0;
        primal_refactor_reload(env, p);
        primal_phase_decide(p, 1, tick_env_counter(env), ps->feastol);
        continue;
      }
      st = primal_iteration_upkeep(env, p, nullptr, &refmark, &phasemark);
      if (st != 0) return st;
    }
    return ZRV_STOP_IT_LIMIT;
  }
  double objective(lpproblem *p) { return primal_current_objective(p, 1, 2, nullptr) + p->lp->objoffset; }

  // Largest bound or row violation of the basic solution and largest dual infeasibility of its
  // fresh duals, both against the problem's own data.
  void violations(lpproblem *p, double *pinf, double *dinf) {
    const lpdata *d = p->lp;
    const solnrec *s = p->soln;
    const int32_t m = d->rows, nv = d->basecols;
    std::vector<double> x(static_cast<size_t>(std::max(nv, d->curcols)), 0.0);
    for (int32_t j = 0; j < d->colswithranges; ++j) {
      if (s->cstat[j] == 0) x[j] = d->lb[j];
      if (s->cstat[j] == 2) x[j] = d->ub[j];
    }
    std::vector<double> b(d->rhs, d->rhs + m);
    columnview col;
    for (int32_t j = 0; j < nv; ++j) {
      if (s->cstat[j] == 1 || x[j] == 0.0) continue;
      splx_matrix_column(p, j, &col);
      for (int32_t t = 0; t < col.length; ++t) b[col.row[t]] -= x[j] * col.value[t];
    }
    ASSERT_EQ(splx_factor_ops()->ftran(env, p, b.data(), nullptr), 0);
    for (int32_t i = 0; i < m; ++i) x[s->head[i]] = b[i];
    *pinf = 0.0;
    for (int32_t j = 0; j < d->colswithranges; ++j) {
      if (d->lb[j] > -1e20) *pinf = std::max(*pinf, d->lb[j] - x[j]);
      if (d->ub[j] < 1e20) *pinf = std::max(*pinf, x[j] - d->ub[j]);
    }
    for (int32_t j = d->colswithranges; j < static_cast<int32_t>(x.size()); ++j)
      *pinf = std::max(*pinf, j < nv ? -x[j] : std::fabs(x[j]));
    std::vector<double> y(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
      const int32_t j = s->head[i];
      y[i] = j < d->colswithranges ? d->objsen * d->obj[j] : 0.0;
    }
    ASSERT_EQ(splx_factor_ops()->btran(env, p, y.data(), nullptr), 0);
    *dinf = 0.0;
    for (int32_t j = 0; j < nv; ++j) {
      if (s->cstat[j] == 1) continue;
      splx_matrix_column(p, j, &col);
      double r = j < d->colswithranges ? d->objsen * d->obj[j] : 0.0;
      for (int32_t t = 0; t < col.length; ++t) r -= y[col.row[t]] * col.value[t];
      const bool fixed = j < d->colswithranges && d->lb[j] == d->ub[j];
      if (fixed) continue;
      if (s->cstat[j] == 0) *dinf = std::max(*dinf, -r);
      if (s->cstat[j] == 2) *dinf = std::max(*dinf, r);
      if (s->cstat[j] == 3) *dinf = std::max(*dinf, std::fabs(r));
    }
  }
};
