// Condition estimate of the simplex basis: the largest row sum of |B| times an estimate of
// ||inv(B)|| from a transposed solve whose +1/-1 right-hand side is chosen on the way to make
// the solution grow, followed by a solve with B.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/factor/factor.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

namespace {
// Passes the bound; a NaN counts as passing, so that it can never yield a finite estimate.
template <class V> inline bool beyond(V v, V bound) { return !(v <= bound && v >= -bound); }
template <class V> inline V absval(V v) { return v < 0 ? -v : v; }
}  // namespace

template <class V, class P> int lusolve_condition(localenv *env, lpproblem *lp, double *out, double bound) {
  *out = -1;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (!lpq_prob_has_factor(lp) && !lpq_prob_has_factor_data(lp)) return ZRVERR_NO_FACTOR;
  factorrec<V, P> *f = factor_rec<V, P>(lp->factor);
  const int32_t m = f->dim;
  const int32_t n = m;
  const uint64_t cells = static_cast<uint64_t>(m > 0 ? m : 0);
  V *y = static_cast<V *>(mem_env_alloc(env, cells == 0 ? 1 : cells * sizeof(V)));
  double *z = y == nullptr ? nullptr : static_cast<double *>(mem_env_alloc(env, cells == 0 ? 1 : cells * sizeof(double)));
  if (z == nullptr) {
    mem_env_free(env, &y);
    return ZRVERR_NO_MEMORY;
  }
  tickcounter *tc = tick_env_counter(env);
  const V lim = static_cast<V>(bound);
  const uint64_t vcost = sizeof(V) > 8 ? 2 : 1;
  uint64_t work = 0;
  bool stopped = false;
  // Row sums of |B|.
  V s = 0;
  if (m > 0) {
    std::fill(y, y + m, V{0});
    uint64_t entries = 0;
    for (int32_t i = 0; i < m; ++i) {
      columnview cv;
      splx_matrix_column(lp, lp->soln->head[i], &cv);
      for (int32_t e = 0; e < cv.length; ++e) y[cv.row[e]] += absval(static_cast<V>(cv.value[e]));
      entries += static_cast<uint64_t>(cv.length);
    }
    for (int32_t i = 0; i < m; ++i)
      if (y[i] > s) s = y[i];
    work += vcost * m + 3 * entries + 3 * static_cast<uint64_t>(m);
  }
  // U' with the sign choice, into y by pivot index.
  V *w = lusolve_sparse_work(f);
  if (n > 0) {
    for (int32_t i = 0; i < n && !stopped; ++i) {
      const int32_t p = f->upos_piv[i];
      const V t = w[f->piv_col[i]];
      const V cp = 1 - t, cm = -1 - t;
      V sp = absval(cp), sm = absval(cm);
      for (P e = f->row_start[p]; e < f->row_end[p]; ++e) {
        const V u = f->row_val[e];
        const V wj = w[f->row_idx[e]];
        sp += absval(cp * u + wj);
        sm += absval(cm * u + wj);
      }
      const V c = sp >= sm ? cp : cm;
      if (beyond(c, lim)) {
        stopped = true;
        break;
      }
      for (P e = f->row_start[p]; e < f->row_end[p]; ++e) w[f->row_idx[e]] += f->row_val[e] * c;
      y[p] = c;
    }
    std::fill(w, w + n, V{0});
    work += vcost * n;
    if (!stopped) work += 8 * static_cast<uint64_t>(n) + 6 * static_cast<uint64_t>(static_cast<int64_t>(u_entries(f)));
  }
  double estimate = 0;
  if (!stopped) {
    lusolve_btran_etas(&f->eta, y, tc);
    // L' into z, with the bound tests.
    const int32_t d = f->l_lead > 0 ? f->l_lead : 0;
    int32_t k = n - 1;
    while (k >= 0 && y[k] == 0) {
      z[f->piv_row[k]] = 0;
      --k;
    }
    const int64_t swept = k - d + 1 > 0 ? k - d + 1 : 0;
    work += 3 * static_cast<uint64_t>(n - k - 1);
    if (f->dense_solve != 0) {
      for (int32_t p = k; p >= d; --p) {
        V v = y[p] * f->rpivot[p];
        for (P e = f->l_start[p]; e < f->l_end[p]; ++e) v += f->l_val[e] * static_cast<V>(z[f->l_idx[e]]);
        z[f->piv_row[p]] = static_cast<double>(v);
        if (beyond(v, lim)) {
          stopped = true;
          break;
        }
      }
    } else {
      for (int32_t p = k; p >= d; --p) y[p] = y[p] * f->rpivot[p];
      for (int32_t p = k; p >= d; --p) {
        const V v = y[p];
        const double stored = static_cast<double>(v);
        z[f->piv_row[p]] = stored;
        if (stored == 0) continue;
        if (beyond(v, lim)) {
          stopped = true;
          break;
        }
        for (P e = f->lrow_start[p]; e < f->lrow_end[p]; ++e) y[f->lrow_piv[e]] += f->lrow_val[e] * v;
      }
      if (stopped) work += 2 * static_cast<uint64_t>(swept);
    }
    if (!stopped) {
      for (int32_t p = 0; p < d && p < n; ++p) z[f->piv_row[p]] = static_cast<double>(y[p] * f->rpivot[p]);
      const float tl = static_cast<float>(3 * static_cast<int64_t>(f->l_nnz)) * share(swept, n);
      work += 6 * static_cast<uint64_t>(swept) + 1 + truncated(tl) + 4 * static_cast<uint64_t>(d);
      // A NaN that reached z by a path without a bound test still means no finite estimate.
      double q = static_cast<double>(lutraits<V, P>::drop);
      for (int32_t i = 0; i < m; ++i) {
        if (std::fabs(z[i]) > q) q = std::fabs(z[i]);
        if (std::isnan(z[i])) stopped = true;
      }
      lusolve_ftran(f, z, z, tc);
      double r = 0;
      for (int32_t i = 0; i < m; ++i) {
        if (std::fabs(z[i]) > r) r = std::fabs(z[i]);
        if (std::isnan(z[i])) stopped = true;
      }
      work += 2 * static_cast<uint64_t>(m);
      estimate = static_cast<double>(s * static_cast<V>(r / q));
    }
  }
  tick_charge(tc, work);
  mem_env_free(env, &y);
  mem_env_free(env, &z);
  *out = stopped ? 1e75 : estimate;
  return 0;
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                              \
  template int lusolve_condition<V, P>(localenv *, lpproblem *, double *, double);                 \
  int pre##_condition_v##n(localenv *env, lpproblem *lp, double *out, double bound) {              \
    return lusolve_condition<V, P>(env, lp, out, bound);                                            \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE

int lusolve_condition_any(localenv *env, lpproblem *lp, double *out, double bound) {
  if (lp == nullptr) {
    *out = -1;
    return ZRVERR_NO_FACTOR;
  }
  // Without a factor object any instance answers (the refresh, then 1258).
  const factorobj *f = lp->factor;
  if (f != nullptr && f->pos32 == 0) {
    return f->extended != 0 ? lusolve_condition<long double, int64_t>(env, lp, out, bound)
                            : lusolve_condition<double, int64_t>(env, lp, out, bound);
  }
  return f != nullptr && f->extended != 0 ? lusolve_condition<long double, int32_t>(env, lp, out, bound)
                                          : lusolve_condition<double, int32_t>(env, lp, out, bound);
}
