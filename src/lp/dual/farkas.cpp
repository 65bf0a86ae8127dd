// Proofs of a simplex outcome: the Farkas certificate of an infeasible dual simplex result and the
// ray of an unbounded one. The LP data stay as stored (possibly scaled): every value is taken to
// the user's units on the fly, so repeated calls never disturb the model.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/dual/dualquery.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kZeroProduct = 1e-13;
constexpr double kScalingDoubt = 1e-8;

int32_t position_of(const lpproblem *p, int32_t column) {
  const solnrec *s = p->soln;
  for (int32_t q = 0; q < p->lp->rows; ++q)
    if (s->head[q] == column) return q;
  return -1;
}

// sum_i y_i b_i less the bound terms of every matrix column, in user units.
double farkas_proof(localenv *env, const lpproblem *p, const double *y, tickcounter *tc) {
  const lpdata *d = p->lp;
  const bool scaled = lpq_prob_is_scaled(p);
  const double *r = d->rowscale_inuse, *c = d->colscale_inuse;
  double proof = 0.0;
  for (int32_t i = 0; i < d->rows; ++i) proof += y[i] * (scaled ? d->rhs[i] * r[i] : d->rhs[i]);
  bool warned = false;
  int64_t work = d->rows;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    columnview col;
    splx_matrix_column(p, j, &col);
    double sum = 0.0;
    for (int32_t t = 0; t < col.length; ++t) {
      const int32_t i = col.row[t];
      sum += y[i] * (scaled ? col.value[t] * r[i] : col.value[t]);
    }
    work += 2 * int64_t{col.length};
    const double s = scaled ? sum * c[j] : sum;
    if (std::fabs(s) <= kZeroProduct) continue;
    const double l = d->lb[j], u = d->ub[j];
    const bool upper = s > 0;
    const double bound = upper ? u : l;
    if (upper ? bound < kInf : bound > -kInf) {
      proof -= (scaled ? bound / c[j] : bound) * s;
    } else if (std::fabs(s) > kScalingDoubt && !warned) {
      chan_printf(env, env->channels[CHAN_WARNING], "Warning in Dual Farkas: possible scaling problem\n");
      warned = true;
    }
  }
  splx_charge(tc, work);
  return proof;
}

int farkas(localenv *env, lpproblem *p, double *yout, double *proof, int32_t column) {
  const int32_t pos = position_of(p, column);
  if (pos < 0) return ZRVERR_NOT_DUAL_UNBOUNDED;
  const lpdata *d = p->lp;
  mem_array<double> temp(env);
  double *y = yout;
  if (y == nullptr) {
    if (temp.resize(std::max(d->rows, 1)) != 0) return ZRVERR_NO_MEMORY;
    y = temp.get();
  }
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  tickcounter *tc = tick_env_counter(env);
  st = dualq_row_of_inverse(env, p, pos, y, tc);
  if (st != 0) return st;
  const double lower = column < d->colswithranges ? d->lb[column] : 0.0;
  if (p->soln->value[pos] < lower)
    for (int32_t i = 0; i < d->rows; ++i) y[i] = -y[i];
  for (int32_t i = 0; i < d->rows; ++i) {
    if (d->sense[i] == 'L') y[i] = std::min(0.0, y[i]);
    if (d->sense[i] == 'G') y[i] = std::max(0.0, y[i]);
  }
  splx_charge(tc, 3 * int64_t{d->rows});
  if (proof != nullptr) *proof = farkas_proof(env, p, y, tc);
  return 0;
}

}  // namespace

int dual_farkas(localenv *env, lpproblem *p, double *y, double *proof) {
  if (p->soln == nullptr || p->soln->method != 2 || p->solstat != ZRV_STATUS_INFEASIBLE)
    return ZRVERR_NOT_DUAL_UNBOUNDED;
  return farkas(env, p, y, proof, p->soln->lastleaving);
}

int dual_farkas_at(localenv *env, lpproblem *p, double *y, double *proof, int32_t column) {
  if (p->soln == nullptr || p->soln->head == nullptr) return ZRVERR_NOT_DUAL_UNBOUNDED;
  return farkas(env, p, y, proof, column);
}

int dual_getray(localenv *env, lpproblem *p, double *z) {
  int st = 0;
  const int method = sol_get_method(env, p, &st);
  if (st != 0) return st;
  if (p->solstat != ZRV_STATUS_UNBOUNDED) return ZRVERR_NOT_UNBOUNDED;
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const int32_t n = d->cols, m = d->rows;
  std::fill(z, z + n, 0.0);
  tickcounter *tc = tick_env_counter(env);
  const bool scaled = lpq_prob_is_scaled(p);
  if (method == 2) {
    const dualstate *ds = p->dual;
    if (ds == nullptr || ds->p1value == nullptr) return ZRVERR_NO_SOLUTION;
    for (int32_t j = 0; j < n; ++j) z[j] = ds->p1value[j];
    for (int32_t q = 0; q < m; ++q)
      if (s->head[q] < n) z[s->head[q]] = s->value[q];
    if (scaled)
      for (int32_t j = 0; j < n; ++j) z[j] /= d->colscale_inuse[j];
    splx_charge(tc, 2 * int64_t{n} + m);
    return 0;
  }
  int irow = -1, jcol = -1;
  st = sol_get_ijdiv(env, p, &irow, &jcol);
  if (st != 0) return st;
  const int32_t g = jcol >= 0 ? jcol : s->lastleaving;
  mem_array<double> dir(env, std::max(m, 1));
  if (!dir) return ZRVERR_NO_MEMORY;
  st = jcol >= 0 ? dual_binvacol(env, p, jcol, dir.get(), "ZRVbinvacol") : dual_binvcol(env, p, irow, dir.get());
  if (st != 0) return st;
  const double sense = d->objsen;
  double q;
  if (jcol >= 0) {
    double dj = 0;
    st = sol_get_dj(env, p, &dj, jcol, jcol);
    if (st != 0) return st;
    q = dj * sense < 0 ? -1.0 : 1.0;
  } else if (g >= n && g < d->colswithranges) {
    double pi = 0;
    st = sol_get_pi(env, p, &pi, irow, irow);
    if (st != 0) return st;
    q = pi * sense > 0 ? 1.0 : -1.0;
  } else {
    q = g >= d->colswithranges && d->slackcoef[g - d->colswithranges] > 0 ? -1.0 : 1.0;
  }
  for (int32_t pos = 0; pos < m; ++pos)
    if (s->head[pos] < n) z[s->head[pos]] = q * dir[pos];
  if (jcol >= 0) z[jcol] = -q;
  splx_charge(tc, int64_t{n} + 2 * int64_t{m});
  return 0;
}
