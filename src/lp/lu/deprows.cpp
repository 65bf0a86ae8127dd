// Dependent equality rows for presolve: a trial factorization of all columns restricted to the
// equality rows finds the rows without a pivot; the right-hand side pushed through the trial's L
// tells which of them are consistent (a zero residual) and which could still be met by moving a
// remaining column within its range.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/factor/factorrec.h"
#include "lp/lu/luentry.h"
#include "lp/lu/luwork.h"

int lu_dependent_rows(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag, double *residual,
                      double pivot_tol) {
  if (lp == nullptr || lp->lp == nullptr || !lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  tickcounter *tc = env != nullptr ? tick_env_counter(env) : tick_dummy_counter();
  lpdata *d = lp->lp;
  const int32_t m = d->rows, n = d->cols;
  // The problem's own factor object stands aside while the trial one is used.
  factorobj *saved = lp->factor;
  lp->factor = nullptr;
  int st = 0;
  int32_t ndep = 0;
  uint64_t ticks = static_cast<uint64_t>(m);
  do {
    mem_array<int32_t> cols(env, n);
    mem_array<int32_t> rmarks(env, m);
    if (!cols || !rmarks) {
      st = ZRVERR_NO_MEMORY;
      break;
    }
    int32_t e = 0;
    for (int32_t i = 0; i < m; ++i) {
      row_flag[i] = d->sense[i] == 'E' ? 1 : 0;
      e += row_flag[i];
    }
    if (e == 0) break;
    st = factor_create_v2(env, lp);
    if (st != 0) break;
    for (int32_t j = 0; j < n; ++j) cols[j] = j;
    ticks += static_cast<uint64_t>(n);
    if (n > 0) {
      st = lu_factor_driver(env, lp, n, cols.get(), nullptr, rmarks.get(), 0.01, pivot_tol, row_flag);
    } else {
      for (int32_t i = 0; i < m; ++i) rmarks[i] = row_flag[i] == 0 ? 1 : 0;
      st = ZRVERR_INTERNAL_FACTOR_REPAIRED;
    }
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) break;
    st = 0;
    for (int32_t i = 0; i < m; ++i) {
      row_flag[i] = rmarks[i] == 0 ? 1 : 0;
      ndep += row_flag[i];
    }
    ticks += 2 * static_cast<uint64_t>(m);
    if (ndep == 0 || n == 0) {
      if (ndep > 0)
        for (int32_t i = 0; i < m; ++i) residual[i] = d->rhs[i];
      break;
    }
    mem_array<double> range(env, n);
    if (!range) {
      st = ZRVERR_NO_MEMORY;
      break;
    }
    for (int32_t j = 0; j < n; ++j) range[j] = d->ub[j] - d->lb[j];
    for (int32_t i = 0; i < m; ++i) residual[i] = d->rhs[i];
    ticks += 2 * static_cast<uint64_t>(m) + 3 * static_cast<uint64_t>(n);
    ticks += lu_deprows_residual(env, d, factor_rec<double, int32_t>(lp->factor), e - ndep, nullptr, row_flag, residual,
                                 range.get());
  } while (false);
  tick_charge(tc, ticks);
  if (lp->factor != nullptr) factor_free_v2(env, lp);
  lp->factor = saved;
  if (st == 0 && ndep_out != nullptr) *ndep_out = ndep;
  return st;
}

template <class V, class P>
uint64_t lu_deprows_residual(localenv *env, const lpdata *d, const factorrec<V, P> *f, int32_t npiv,
                             const int32_t *posvar, int32_t *row_flag, double *residual, const double *range) {
  const int32_t m = d->rows, n = d->cols;
  uint64_t ticks = 0;
  // The trial's L columns in pivot order (starts and lengths: the trial is not laid out).
  uint64_t lentries = 0;
  for (int32_t k = 0; k < npiv; ++k) {
    const double v = residual[f->piv_row[k]];
    const P s0 = f->l_start[k], len = f->l_end[k];
    lentries += static_cast<uint64_t>(len);
    if (v == 0) continue;
    for (P s = s0; s < s0 + len; ++s) residual[f->l_idx[s]] += v * static_cast<double>(f->l_val[s]);
  }
  ticks += 6 * static_cast<uint64_t>(npiv);
  // A flagged row with a residual may still be met by a remaining entry of its row.
  const double tol = 100 * param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6);
  for (int32_t i = 0; i < m; ++i) {
    if (row_flag[i] == 0) continue;
    ticks += 2;
    const double r = std::fabs(residual[i]);
    if (r <= tol) continue;
    const int32_t c = f->row_count[i];
    for (P s = f->row_start[i]; s < f->row_start[i] + c; ++s) {
      const double a = std::fabs(static_cast<double>(f->row_val[s]));
      const int32_t j = posvar != nullptr && f->row_idx[s] >= 0 ? posvar[f->row_idx[s]] : f->row_idx[s];
      if (j < 0 || j >= n) continue;
      if (a > 1e-10 && r / (c + 1) < a * range[j]) {
        row_flag[i] = 0;
        break;
      }
    }
  }
  if (m > 0) ticks += 3 * lentries * static_cast<uint64_t>(npiv) / static_cast<uint64_t>(m);
  return ticks;
}

#define ZRV_LU_DEPROWS(V, P)                                                                                       \
  template uint64_t lu_deprows_residual<V, P>(localenv *, const lpdata *, const factorrec<V, P> *, int32_t,        \
                                              const int32_t *, int32_t *, double *, const double *);
ZRV_LU_FOR_VARIANTS(ZRV_LU_DEPROWS)
