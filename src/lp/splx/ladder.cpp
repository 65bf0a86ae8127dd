// Tolerance ladder: tolerances set from the residuals of the current basic solution, the Markowitz
// raise, and the fixed ladders that move a tolerance down (fine, coarse) or up. The thresholds are
// the double sums as written (1e-6 + 1e-13 and so on), so a value on a floor moves to the next
// rung at the next call.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/text/chan.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

namespace {

// Steps 3 to 5 shared by both residual rules: g is twice the residual, t the entry value.
double settle(double *slot, double g, bool phase1, int32_t *flag) {
  const double t = *slot;
  double m;
  if (phase1) {
    const double lo = std::max(1e-10, g);
    if (*flag == 0 || lo > t) *slot = lo;
    *flag = 1;
    m = *slot;
  } else {
    m = std::max(g, t);
  }
  const double cap = t < 1e-6 - 1e-13 ? 1e-6 : 10 * t;
  *slot = std::min(cap, m);
  return *slot;
}

}  // namespace

double splx_tol_from_dual_residual(lpproblem *p, double *slot, tickcounter *tc) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const int32_t m = d->rows;
  double worst = 0.0;
  int64_t entries = 0;
  columnview col;
  for (int32_t i = 0; i < m; ++i) {
    splx_matrix_column(p, s->head[i], &col);
    double r = s->cost[i];
    for (int32_t t = 0; t < col.length; ++t) r -= s->pi[col.row[t]] * col.value[t];
    entries += col.length;
    worst = std::max(worst, std::fabs(r));
  }
  splx_charge(tc, 3 * entries + 4 * int64_t{m});
  primalstate *ps = p->primal;
  int32_t dummy = 0;
  const bool phase1 = ps != nullptr && ps->phase == 1;
  return settle(slot, 2 * worst, phase1, ps != nullptr ? &ps->residflag : &dummy);
}

double splx_tol_from_residual(lpproblem *p, double *slot, tickcounter *tc) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const int32_t m = d->rows;
  double worst = 0.0;
  if (m > 0) {
    auto *r = static_cast<double *>(mem_env_alloc(p->rootenv, static_cast<uint64_t>(m) * sizeof(double)));
    if (r == nullptr) return *slot;  // no room for the residual: the tolerance stays
    for (int32_t i = 0; i < m; ++i) r[i] = p->splx->rowarr[i];
    int64_t entries = 0;
    columnview col;
    for (int32_t i = 0; i < m; ++i) {
      splx_matrix_column(p, s->head[i], &col);
      const double x = s->value[i];
      for (int32_t t = 0; t < col.length; ++t) r[col.row[t]] -= x * col.value[t];
      entries += col.length;
    }
    for (int32_t i = 0; i < m; ++i) worst = std::max(worst, std::fabs(r[i]));
    mem_env_free(p->rootenv, &r);
    splx_charge(tc, 2 * int64_t{m} + 3 * entries + 4 * int64_t{m} + m);
  }
  dualstate *ds = p->dual;
  int32_t dummy = 0;
  const bool phase1 = ds != nullptr && ds->phase == 1;
  return settle(slot, 2 * worst, phase1, ds != nullptr ? &ds->residflag : &dummy);
}

double splx_markowitz_raise(double *slot) {
  const double old = *slot;
  *slot = old < 0.1 ? 0.1 : std::min(0.99999, old + 0.1);
  return old;
}

void splx_markowitz_message(localenv *env, double value) {
  if (env->gen->Simplex_Display == 0) return;
  chan_printf(env, env->channels[CHAN_WARNING], "Markowitz threshold set to %g\n", value);
  chan_flush(env->channels[CHAN_WARNING]);
}

void splx_tol_tighten(double *slot) {
  const double x = *slot;
  if (x > 1e-6 + 1e-13)
    *slot = std::max(1e-6, x / 10);
  else if (x > 1e-7 + 1e-13)
    *slot = std::max(1e-7, x / 3.17);
  else if (x > 1e-8 + 1e-13)
    *slot = std::max(1e-8, x / 1.33);
  else if (x > 1e-9 + 1e-13)
    *slot = std::max(1e-9, x / 1.16);
  else if (x > 1e-10 + 1e-13)
    *slot = 0.9 * x + 1e-11;
  else
    *slot = x / 1.01;
}

void splx_tol_tighten_coarse(double *slot) {
  const double x = *slot;
  if (x > 1e-7 + 1e-13)
    *slot = std::max(1e-7, x / 10);
  else if (x > 1e-9 + 1e-13)
    *slot = std::max(1e-9, x / 4.64);
  else if (x > 1e-11 + 1e-13)
    *slot = 0.5 * x + 5e-12;
  else
    *slot = x / 1.01;
}

void splx_tol_loosen(double *slot) {
  const double x = *slot;
  *slot = x < 1e-4 - 1e-13 ? std::min(1e-4, 2 * x) : 1.1 * x;
}
