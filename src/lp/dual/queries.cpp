// Basis queries of the advanced basis interface, in the user's (unscaled) terms: the problem may
// be stored scaled (A~ = inv(R) A inv(C)), so what comes in is scaled and what goes out unscaled
// per basis position. Nothing here changes the basis or the factorization.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/checks.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/dual/dualquery.h"

namespace {

constexpr double kBoundZone = 1e17;

int refresh_factor(localenv *env, lpproblem *p) {
  const int st = prob_refresh(env, p);
  if (st != 0) return st;
  return lpq_prob_has_factor(p) ? 0 : ZRVERR_NO_FACTOR;
}

void clear(double *v, int32_t n) { std::fill(v, v + n, 0.0); }

}  // namespace

double dualq_unscale_factor(const lpproblem *p, int32_t k) {
  const lpdata *d = p->lp;
  if (!lpq_prob_is_scaled(p)) return 1.0;
  if (k < d->colswithranges) return 1.0 / d->colscale_inuse[k];
  return d->rowscale_inuse[dualq_logical_row(d, k)];
}

int32_t dualq_logical_row(const lpdata *d, int32_t k) {
  return k < d->colswithranges ? d->matind[d->matbeg[k]] : d->slackrow[k - d->colswithranges];
}

void dualq_unscale_positions(const lpproblem *p, double *x, tickcounter *tc) {
  if (!lpq_prob_is_scaled(p)) return;
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m; ++i)
    if (x[i] != 0.0) x[i] *= dualq_unscale_factor(p, p->soln->head[i]);
  splx_charge(tc, 2 * int64_t{m});
}

void dualq_unscale_rows(const lpproblem *p, double *y, tickcounter *tc) {
  if (!lpq_prob_is_scaled(p)) return;
  const int32_t m = p->lp->rows;
  const double *r = p->lp->rowscale_inuse;
  for (int32_t i = 0; i < m; ++i) y[i] /= r[i];
  splx_charge(tc, int64_t{m});
}

int dualq_row_of_inverse(localenv *env, lpproblem *p, int32_t i, double *y, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  clear(y, m);
  y[i] = dualq_unscale_factor(p, p->soln->head[i]);
  const int st = splx_factor_ops()->btran(env, p, y, tc);
  if (st != 0) return st;
  dualq_unscale_rows(p, y, tc);
  return 0;
}

int dual_getbhead(localenv *env, lpproblem *p, int *head, double *x) {
  const int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (!sol_has_simplex_solution(p) || p->soln->head == nullptr) return ZRVERR_NO_SOLUTION;
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t k = s->head[i];
    if (head != nullptr) head[i] = k < d->cols ? k : -dualq_logical_row(d, k) - 1;
    if (x != nullptr) x[i] = s->value[i] * dualq_unscale_factor(p, k);
  }
  splx_charge(tick_env_counter(env), 2 * int64_t{d->rows});
  return 0;
}

int dual_binvcol(localenv *env, lpproblem *p, int i, double *x) {
  const int st = refresh_factor(env, p);
  if (st != 0) return st;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = p->lp->rows;
  clear(x, m);
  x[i] = lpq_prob_is_scaled(p) ? 1.0 / p->lp->rowscale_inuse[i] : 1.0;
  const int fs = splx_factor_ops()->ftran(env, p, x, tc);
  if (fs != 0) return fs;
  dualq_unscale_positions(p, x, tc);
  return 0;
}

int dual_binvrow(localenv *env, lpproblem *p, int i, double *y) {
  const int st = refresh_factor(env, p);
  if (st != 0) return st;
  return dualq_row_of_inverse(env, p, i, y, tick_env_counter(env));
}

int dual_binvacol(localenv *env, lpproblem *p, int j, double *x, const char *api) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  lpproblem *q = p;
  if (!lpq_prob_resolve(p, &q)) return ZRVERR_NO_PROBLEM;
  int st = refresh_factor(env, q);
  if (st != 0) return st;
  const lpdata *d = q->lp;
  const int64_t index = j < 0 ? -int64_t{j} - 1 : j;
  const int64_t limit = j < 0 ? d->rows : d->cols;
  if (!err_check_begin_end(env, api, index, index, 0, limit)) return ZRVERR_INDEX_RANGE;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = d->rows;
  clear(x, m);
  double s = 1.0;
  if (j >= 0) {
    columnview col;
    splx_matrix_column(q, j, &col);
    for (int32_t t = 0; t < col.length; ++t) x[col.row[t]] = col.value[t];
    splx_charge(tc, 2 * int64_t{col.length});
    if (lpq_prob_is_scaled(q)) s = d->colscale_inuse[j];
  } else {
    const auto row = static_cast<int32_t>(index);
    x[row] = 1.0;
    if (lpq_prob_is_scaled(q)) s = 1.0 / d->rowscale_inuse[row];
  }
  st = splx_factor_ops()->ftran(env, q, x, tc);
  if (st != 0) return st;
  if (s != 1.0)
    for (int32_t i = 0; i < m; ++i) x[i] *= s;
  dualq_unscale_positions(q, x, tc);
  return 0;
}

int dual_binvarow(localenv *env, lpproblem *p, int i, double *z) {
  int st = refresh_factor(env, p);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  mem_array<double> y(env, std::max(d->rows, 1));
  if (!y) return ZRVERR_NO_MEMORY;
  clear(y.get(), d->rows);
  y[i] = dualq_unscale_factor(p, s->head[i]);
  st = splx_factor_ops()->btran(env, p, y.get(), tc);
  if (st != 0) return st;
  const bool scaled = lpq_prob_is_scaled(p);
  int64_t work = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    if (s->cstat[j] == 1) {
      z[j] = 0.0;
      continue;
    }
    columnview col;
    splx_matrix_column(p, j, &col);
    double v = 0.0;
    for (int32_t t = 0; t < col.length; ++t) v += y[col.row[t]] * col.value[t];
    work += 2 * int64_t{col.length};
    z[j] = scaled ? v * d->colscale_inuse[j] : v;
  }
  if (s->head[i] < d->cols) z[s->head[i]] = 1.0;
  splx_charge(tc, work + d->cols);
  return 0;
}

int dual_ftran(localenv *env, lpproblem *p, double *x) {
  const int st = refresh_factor(env, p);
  if (st != 0) return st;
  tickcounter *tc = tick_env_counter(env);
  const lpdata *d = p->lp;
  if (lpq_prob_is_scaled(p))
    for (int32_t i = 0; i < d->rows; ++i) x[i] /= d->rowscale_inuse[i];
  const int fs = splx_factor_ops()->ftran(env, p, x, tc);
  if (fs != 0) return fs;
  dualq_unscale_positions(p, x, tc);
  return 0;
}

int dual_btran(localenv *env, lpproblem *p, double *y) {
  const int st = refresh_factor(env, p);
  if (st != 0) return st;
  tickcounter *tc = tick_env_counter(env);
  const lpdata *d = p->lp;
  if (lpq_prob_is_scaled(p))
    for (int32_t i = 0; i < d->rows; ++i) y[i] *= dualq_unscale_factor(p, p->soln->head[i]);
  const int fs = splx_factor_ops()->btran(env, p, y, tc);
  if (fs != 0) return fs;
  dualq_unscale_rows(p, y, tc);
  return 0;
}

int dual_getijrow(localenv *env, lpproblem *p, int i, int j, int *pos) {
  if (pos != nullptr) *pos = -1;
  const int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (!sol_has_simplex_solution_status(p) || p->soln->head == nullptr) return ZRVERR_NO_SOLUTION;
  const lpdata *d = p->lp;
  if ((i >= 0 && j >= 0) || j >= d->cols || i >= d->rows) return ZRVERR_INDEX_RANGE;
  const solnrec *s = p->soln;
  for (int32_t q = 0; q < d->rows; ++q) {
    const int32_t k = s->head[q];
    const bool hit = j < 0 ? (i >= 0 && k >= d->cols && dualq_logical_row(d, k) == i) : k == j;
    if (hit) {
      if (pos != nullptr) *pos = q;
      return 0;
    }
  }
  return ZRVERR_NOT_BASIC;
}

int dual_getweight(localenv *env, lpproblem *p, int cnt, const int64_t *beg, const int *ind, const double *val,
                   double *weight, int dpriind) {
  int st = refresh_factor(env, p);
  if (st != 0) return st;
  if (cnt <= 0) {
    chan_printf(env, env->channels[CHAN_WARNING], "Warning:  No weights computed.\n");
    return 0;
  }
  if (dpriind != 2 && dpriind != 3) return ZRVERR_BAD_PRICING_USE;
  if (beg == nullptr || ind == nullptr || val == nullptr || weight == nullptr) return ZRVERR_NULL_POINTER;
  // The entries are checked before any is used: the scale and position maps are only as long as
  // the matrix columns, and the begins must run forwards from 0.
  if (beg[0] < 0) return ZRVERR_INDEX_RANGE;
  for (int k = 0; k < cnt; ++k) {
    if (beg[k + 1] < beg[k]) return ZRVERR_INDEX_RANGE;
    for (int64_t e = beg[k]; e < beg[k + 1]; ++e)
      if (ind[e] < 0) return ZRVERR_INDEX_RANGE;
  }
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const int32_t m = d->rows, nm = d->colswithranges, nb = d->basecols;
  const bool scaled = lpq_prob_is_scaled(p);
  tickcounter *tc = tick_env_counter(env);
  mem_array<int32_t> posof(env, std::max(nm, 1));
  mem_array<double> y(env, std::max(m, 1));
  if (!posof || !y) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < nm; ++j) posof[j] = -1;
  for (int32_t q = 0; q < m; ++q)
    if (s->head[q] < nm) posof[s->head[q]] = q;
  clear(y.get(), m);
  int64_t work = 2 * int64_t{nm} + m;
  if (dpriind == 2) {
    for (int k = 0; k < cnt; ++k) {
      for (int64_t e = beg[k]; e < beg[k + 1]; ++e) {
        const int32_t j = ind[e];
        if (j >= nm || posof[j] < 0) continue;
        y[posof[j]] += scaled ? val[e] / d->colscale_inuse[j] : val[e];
      }
      st = splx_factor_ops()->btran(env, p, y.get(), tc);
      if (st != 0) return st;
      double w = 1.0;
      for (int32_t q = 0; q < m; ++q) {
        w += y[q] * y[q];
        y[q] = 0.0;
      }
      weight[k] = w;
      work += 2 * (beg[k + 1] - beg[k]) + 2 * int64_t{m};
    }
    splx_charge(tc, work);
    return 0;
  }
  // Indicator 3: rho = the basic part through inv(B)', alpha = the given row less rho times the
  // nonbasic part of [A I] (matrix columns not fixed, 'L'/'G' logicals).
  mem_array<double> v(env, std::max(nm, 1));
  if (!v) return ZRVERR_NO_MEMORY;
  clear(v.get(), nm);
  for (int k = 0; k < cnt; ++k) {
    double w = 2.0;
    for (int64_t e = beg[k]; e < beg[k + 1]; ++e) {
      const int32_t j = ind[e];
      if (j >= nm) {
        w += val[e] * val[e];
        continue;
      }
      v[j] += scaled ? val[e] / d->colscale_inuse[j] : val[e];
    }
    for (int32_t j = 0; j < nm; ++j) {
      if (posof[j] < 0 || v[j] == 0.0) continue;
      y[posof[j]] += v[j];
      v[j] = 0.0;
    }
    st = splx_factor_ops()->btran(env, p, y.get(), tc);
    if (st != 0) return st;
    for (int32_t q = 0; q < m; ++q) w += y[q] * y[q];
    for (int32_t j = 0; j < nm; ++j) {
      double a = v[j];
      v[j] = 0.0;
      if (posof[j] < 0 && !(d->ub[j] - d->lb[j] < 1e-10)) {
        columnview col;
        splx_matrix_column(p, j, &col);
        for (int32_t t = 0; t < col.length; ++t) a -= y[col.row[t]] * col.value[t];
        work += 2 * int64_t{col.length};
      }
      w += a * a;
    }
    for (int32_t j = nm; j < nb; ++j) {
      if (s->cstat[j] == 1) continue;
      const double a = -y[d->slackrow[j - nm]] * d->slackcoef[j - nm];
      w += a * a;
    }
    clear(y.get(), m);
    weight[k] = w;
    work += 2 * (beg[k + 1] - beg[k]) + 3 * int64_t{m} + 2 * int64_t{nb};
  }
  splx_charge(tc, work);
  return 0;
}

int dual_copypartialbase(localenv *env, lpproblem *p, int ccnt, const int *cind, const int *cstat, int rcnt,
                         const int *rind, const int *rstat) {
  if (ccnt < 0 || rcnt < 0) return ZRVERR_BAD_ARGUMENT;
  if ((ccnt > 0 && (cind == nullptr || cstat == nullptr)) || (rcnt > 0 && (rind == nullptr || rstat == nullptr)))
    return ZRVERR_NULL_POINTER;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  // Indices and statuses are checked on every call: both are used to write into arrays. Only the
  // search for repeated indices depends on the data-check setting.
  const bool datacheck = env->gen->Read_DataCheck != 0;
  st = datacheck ? prob_check_indices_unique(env, 'c', d->cols, ccnt, cind)
                 : prob_check_indices(env, 'c', d->cols, ccnt, cind);
  if (st == 0)
    st = datacheck ? prob_check_indices_unique(env, 'r', d->rows, rcnt, rind)
                   : prob_check_indices(env, 'r', d->rows, rcnt, rind);
  if (st == 0) st = prob_check_basis_status(env, ccnt, cstat);
  if (st == 0) st = prob_check_basis_status(env, rcnt, rstat);
  if (st != 0) return st;
  mem_array<int> cs(env, std::max(d->cols, 1)), rs(env, std::max(d->rows, 1));
  if (!cs || !rs) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < d->cols; ++j)
    cs[j] = d->lb[j] > -kBoundZone ? 0 : d->ub[j] < kBoundZone ? 2 : 3;
  for (int k = 0; k < ccnt; ++k) cs[cind[k]] = cstat[k];
  for (int32_t i = 0; i < d->rows; ++i) rs[i] = 1;
  for (int k = 0; k < rcnt; ++k) rs[rind[k]] = rstat[k];
  splx_charge(tick_env_counter(env), 2 * (int64_t{d->cols} + d->rows + ccnt + rcnt));
  return lpq_store_start(env, p, cs.get(), rs.get(), nullptr, nullptr, nullptr, nullptr, 0);
}
