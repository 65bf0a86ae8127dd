// Scaling of a problem's stored data by row and column factors that are powers of two, so that
// unscaling gives back the original values bit for bit.
#include <algorithm>
#include <cmath>

#include "core/problem/cache.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

constexpr double kSmall = 1e-13;
// Geometric passes normally stop after a handful; the cap keeps a cycling ratio from running on.
constexpr int kMaxGeometricPasses = 100;

bool owned(const lpproblem *p) { return p->lp->rowscale != nullptr && p->lp->colscale != nullptr; }

void free_factors(localenv *env, lpdata *d) {
  release(env, &d->rowscale);
  release(env, &d->colscale);
}

int alloc_factors(localenv *env, lpdata *d) {
  d->rowscale = mem_env_alloc_array<double>(env, std::max(d->rowcap, 1));
  d->colscale = mem_env_alloc_array<double>(env, std::max(d->colcap, 1));
  if (d->rowscale == nullptr || d->colscale == nullptr) return ZRVERR_NO_MEMORY;
  std::fill(d->rowscale, d->rowscale + std::max(d->rowcap, 1), 1.0);
  std::fill(d->colscale, d->colscale + std::max(d->colcap, 1), 1.0);
  return 0;
}

int64_t entries_end(const lpdata *d) {
  int64_t e = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) e = std::max(e, d->matbeg[j] + d->matcnt[j]);
  return e;
}

void apply_factors(lpproblem *p) {
  lpdata *d = p->lp;
  p->lp->rowscale_inuse = d->rowscale;
  p->lp->colscale_inuse = d->colscale;
}

}  // namespace

double prob_scale_round_pow2(double f) {
  if (!(f > 0)) return 1.0;
  if (f > 1e75) f = 1e75;
  if (f >= 0.75 && f <= 1.5) return 1.0;
  int e = 0;
  double m = std::frexp(f, &e);  // f = m * 2^e, m in [0.5, 1)
  int k;
  if (f > 1.5)
    k = m > 0.75 ? e : e - 1;
  else
    k = m >= 0.75 ? e : e - 1;
  return std::ldexp(1.0, k);
}

int prob_has_scale_factors(const lpproblem *p) { return lpq_prob_is_valid(p) && owned(p) ? 1 : 0; }

void prob_apply_scaling(lpproblem *p, tickcounter *tc) {
  if (!lpq_prob_is_valid(p) || !owned(p)) return;
  lpdata *d = p->lp;
  const double *r = d->rowscale, *c = d->colscale;
  uint64_t work = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    int64_t b = d->matbeg[j], w = b;
    for (int64_t k = b; k < b + d->matcnt[j]; ++k) {
      double v = d->matval[k] / (r[d->matind[k]] * c[j]);
      if (v == 0) continue;
      d->matind[w] = d->matind[k];
      d->matval[w++] = v;
    }
    work += static_cast<uint64_t>(d->matcnt[j]);
    d->matcnt[j] = static_cast<int32_t>(w - b);
    if (d->matend != nullptr) d->matend[j] = w;
  }
  for (int32_t i = 0; i < d->rows; ++i)
    if (d->rhs[i] != 0) d->rhs[i] /= r[i];
  bool alt = d->altlb != nullptr && d->altub != nullptr;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (d->obj[j] != 0) d->obj[j] /= c[j];
    if (d->lb[j] > -PROB_INFBOUND) d->lb[j] *= c[j];
    if (d->ub[j] < PROB_INFBOUND) d->ub[j] *= c[j];
    if (alt) {
      if (d->altlb[j] > -PROB_INFBOUND) d->altlb[j] *= c[j];
      if (d->altub[j] < PROB_INFBOUND) d->altub[j] *= c[j];
    }
  }
  tick_charge(tc, 2 * work + 4 * static_cast<uint64_t>(d->rows + d->colswithranges));
}

void prob_unscale_data(lpproblem *p, tickcounter *tc) {
  if (!lpq_prob_is_valid(p) || !owned(p)) return;
  lpdata *d = p->lp;
  const double *r = d->rowscale, *c = d->colscale;
  uint64_t work = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
      d->matval[k] = (r[d->matind[k]] * c[j]) * d->matval[k];
    work += static_cast<uint64_t>(d->matcnt[j]);
  }
  for (int32_t i = 0; i < d->rows; ++i)
    if (d->rhs[i] != 0) d->rhs[i] *= r[i];
  bool alt = d->altlb != nullptr && d->altub != nullptr;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (d->obj[j] != 0) d->obj[j] *= c[j];
    if (d->lb[j] > -PROB_INFBOUND) d->lb[j] /= c[j];
    if (d->ub[j] < PROB_INFBOUND) d->ub[j] /= c[j];
    if (alt) {
      if (d->altlb[j] > -PROB_INFBOUND) d->altlb[j] /= c[j];
      if (d->altub[j] < PROB_INFBOUND) d->altub[j] /= c[j];
    }
  }
  tick_charge(tc, 2 * work + 4 * static_cast<uint64_t>(d->rows + d->colswithranges));
}

void prob_scale_start(lpproblem *p, tickcounter *tc) {
  if (!lpq_prob_is_valid(p) || !owned(p)) return;
  lpdata *d = p->lp;
  startrec *s = p->start;
  if (s != nullptr) {
    if (s->x != nullptr && s->slack != nullptr) {
      for (int32_t j = 0; j < d->cols; ++j) s->x[j] *= d->colscale[j];
      for (int32_t i = 0; i < d->rows; ++i) s->slack[i] /= d->rowscale[i];
    }
    if (s->dj != nullptr && s->pi != nullptr) {
      for (int32_t j = 0; j < d->cols; ++j) s->dj[j] /= d->colscale[j];
      for (int32_t i = 0; i < d->rows; ++i) s->pi[i] *= d->rowscale[i];
    }
    tick_charge(tc, 2 * static_cast<uint64_t>(d->rows + d->cols));
  }
}

void prob_unscale_start(lpproblem *p, tickcounter *tc) {
  if (!lpq_prob_is_valid(p) || !owned(p)) return;
  lpdata *d = p->lp;
  startrec *s = p->start;
  if (s != nullptr) {
    if (s->x != nullptr && s->slack != nullptr) {
      for (int32_t j = 0; j < d->cols; ++j) s->x[j] /= d->colscale[j];
      for (int32_t i = 0; i < d->rows; ++i) s->slack[i] *= d->rowscale[i];
    }
    if (s->dj != nullptr && s->pi != nullptr) {
      for (int32_t j = 0; j < d->cols; ++j) s->dj[j] *= d->colscale[j];
      for (int32_t i = 0; i < d->rows; ++i) s->pi[i] /= d->rowscale[i];
    }
    tick_charge(tc, 2 * static_cast<uint64_t>(d->rows + d->cols));
  }
}

void prob_scaling_remove(localenv *env, lpproblem *p) {
  if (p == nullptr || p->lp == nullptr) return;
  lpdata *d = p->lp;
  if (d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr) {
    lpq_invalidate_on_change(env, p, PROBCHG_SCALING);
    tickcounter *tc = ticks(env);
    prob_unscale_data(p, tc);
    prob_unscale_start(p, tc);
  }
  d->rowscale_inuse = nullptr;
  d->colscale_inuse = nullptr;
  free_factors(env, d);
  d->scalestate = -1;
}

int prob_unscale(localenv *env, lpproblem *p) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  prob_scaling_remove(env, p);
  return 0;
}

int prob_scale_equilibrate(localenv *env, lpproblem *p) {
  prob_scaling_remove(env, p);
  lpdata *d = p->lp;
  if (alloc_factors(env, d) != 0) {
    prob_scaling_remove(env, p);
    return ZRVERR_NO_MEMORY;
  }
  double *r = d->rowscale, *c = d->colscale;
  for (int32_t i = 0; i < d->rows; ++i) r[i] = 0;
  uint64_t work = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
      r[d->matind[k]] = std::max(r[d->matind[k]], std::fabs(d->matval[k]));
  for (int32_t i = 0; i < d->rows; ++i)
    if (r[i] == 0) r[i] = 1.0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    double mx = 0;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
      mx = std::max(mx, std::fabs(d->matval[k]) / r[d->matind[k]]);
    c[j] = mx == 0 ? 1.0 : mx;
    work += 2 * static_cast<uint64_t>(d->matcnt[j]);
  }
  charge(env, work);
  d->scalestate = 0;
  return 0;
}

int prob_scale_geometric(localenv *env, lpproblem *p) {
  prob_scaling_remove(env, p);
  lpdata *d = p->lp;
  const int32_t m = d->rows, nr = d->colswithranges;
  const int64_t nzend = entries_end(d);
  double *rmax = mem_env_alloc_array<double>(env, std::max(m, 1));
  double *rmin = mem_env_alloc_array<double>(env, std::max(m, 1));
  double *absval = mem_env_alloc_array<double>(env, std::max<int64_t>(nzend, 1));
  auto scratch_free = [&] {
    release(env, &rmax);
    release(env, &rmin);
    release(env, &absval);
  };
  if (rmax == nullptr || rmin == nullptr || absval == nullptr || alloc_factors(env, d) != 0) {
    scratch_free();
    prob_scaling_remove(env, p);
    return ZRVERR_NO_MEMORY;
  }
  double *r = d->rowscale, *c = d->colscale;
  uint64_t work = 0;
  for (int32_t j = 0; j < nr; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) absval[k] = std::fabs(d->matval[k]);
  double t = 1.0;
  for (int32_t j = 0; j < nr; ++j) {
    double lo = 0, hi = 0;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
      double a = absval[k];
      if (a <= kSmall) continue;
      if (hi == 0 || a > hi) hi = a;
      if (lo == 0 || a < lo) lo = a;
    }
    if (hi > 0) t = std::max(t, hi / lo);
  }
  double prev = t <= 1.1111111111111112 ? t : 1e75;
  int passes = 0;
  while ((t < 0.9 * prev || t > prev * 1.0000000001) && passes < kMaxGeometricPasses) {
    ++passes;
    prev = t;
    for (int32_t i = 0; i < m; ++i) {
      rmax[i] = 0;
      rmin[i] = 1e75;
    }
    for (int32_t j = 0; j < nr; ++j)
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
        if (absval[k] <= kSmall) continue;
        double s = absval[k] / c[j];
        int32_t i = d->matind[k];
        rmax[i] = std::max(rmax[i], s);
        rmin[i] = std::min(rmin[i], s);
      }
    for (int32_t i = 0; i < m; ++i)
      if (rmax[i] != 0) r[i] = std::sqrt(rmin[i] * rmax[i]);
    double h = 1.0;
    for (int32_t j = 0; j < nr; ++j) {
      double u = 0, l = 1e75;
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
        if (absval[k] <= kSmall) continue;
        double s = absval[k] / r[d->matind[k]];
        u = std::max(u, s);
        l = std::min(l, s);
      }
      if (u != 0) {
        c[j] = std::sqrt(l * u);
        h = std::max(h, u / l);
      }
      work += 4 * static_cast<uint64_t>(d->matcnt[j]);
    }
    t = h;
  }
  for (int32_t i = 0; i < m; ++i) rmax[i] = 0;
  for (int32_t j = 0; j < nr; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
      rmax[d->matind[k]] = std::max(rmax[d->matind[k]], absval[k] / c[j]);
  for (int32_t i = 0; i < m; ++i)
    if (rmax[i] != 0) r[i] = rmax[i];
  for (int32_t j = 0; j < nr; ++j) {
    double u = 0;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
      u = std::max(u, absval[k] / r[d->matind[k]]);
    if (u != 0) c[j] = u;
    work += 2 * static_cast<uint64_t>(d->matcnt[j]);
  }
  charge(env, work);
  scratch_free();
  d->scalestate = 1;
  return 0;
}

void prob_scale(localenv *env, lpproblem *p, int method) {
  if (!lpq_prob_is_valid(p)) return;
  lpdata *d = p->lp;
  if (d->rows == 0 || d->cols == 0) {
    prob_scaling_remove(env, p);
    return;
  }
  if (d->scalestate == method) {
    if (!lpq_prob_is_scaled(p) && owned(p)) {
      lpq_invalidate_on_change(env, p, PROBCHG_SCALING);
      apply_factors(p);
      prob_apply_scaling(p, ticks(env));
      prob_scale_start(p, ticks(env));
    }
    return;
  }
  if (d->scalestate == -2) return;
  prob_scaling_remove(env, p);
  if (method == -1) return;
  double big = 0, small = 0;
  uint64_t work = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
      double a = std::fabs(d->matval[k]);
      if (!(a > kSmall)) continue;
      if (big == 0 || a > big) big = a;
      if (small == 0 || a < small) small = a;
    }
    work += 2 * static_cast<uint64_t>(d->matcnt[j]);
  }
  charge(env, work);
  if (big == 0 || (big <= 10 && small >= 0.1 && big / small <= 10)) {
    d->scalestate = -2;
    return;
  }
  if (p->objscale != nullptr && method >= 0) {
    // Objective scaling belongs to the quadratic module, which is not built yet: the data stay
    // unscaled.
    d->scalestate = method;
    return;
  } else {
    int st;
    if (method == 0)
      st = prob_scale_equilibrate(env, p);
    else if (method == 1)
      st = prob_scale_geometric(env, p);
    else
      return;
    if (st == ZRVERR_NO_MEMORY) print_warning(env, "Not enough memory to scale.\n");
    if (st != 0) return;
    double *c = d->colscale;
    const double tiny = 1.05 * 2e-10;
    for (int32_t j = 0; j < d->cols; ++j) {
      double f = c[j];
      double lo = std::fabs(d->lb[j]), up = std::fabs(d->ub[j]);
      if (f >= 1e20) f = c[j] = 1e19;
      if (lo < 1e20 && lo * f >= 1e20) f = c[j] = 1e19 / lo;
      if (up < 1e20 && f * up >= 1e20) f = c[j] = 1e19 / up;
      double w = d->ub[j] - d->lb[j];
      if (w >= 1e-10 && f * w < 2e-10) c[j] = tiny / w;
    }
    charge(env, 3 * static_cast<uint64_t>(d->cols));
    for (int32_t i = 0; i < d->rows; ++i) d->rowscale[i] = prob_scale_round_pow2(d->rowscale[i]);
    for (int32_t j = 0; j < d->colswithranges; ++j) c[j] = prob_scale_round_pow2(c[j]);
    charge(env, 2 * static_cast<uint64_t>(d->rows + d->colswithranges));
  }
  if (lpq_prob_is_valid(p) && !lpq_prob_is_scaled(p) && owned(p)) {
    lpq_invalidate_on_change(env, p, PROBCHG_SCALING);
    apply_factors(p);
    prob_apply_scaling(p, ticks(env));
    prob_scale_start(p, ticks(env));
  }
}
