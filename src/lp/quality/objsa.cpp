// Sensitivity ranges of objective coefficients around the final simplex basis: a row of the basis
// inverse per basic column of the range (few of them), or a column solve per nonbasic candidate
// updating every basic column of the range at once (many). Both evaluate the same quotients.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/quality/qinternal.h"
#include "lp/quality/quality.h"
#include "lp/quality/sainternal.h"
#include "lp/splx/splx.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kCut = 1e19;
constexpr double kTiny = 1e-10;

// The data both workers share.
struct objwork {
  explicit objwork(localenv *env) : map(env), pi(env), dj(env) {}
  mem_array<int32_t> map;  // basis position of each basic variable, -1 otherwise
  mem_array<double> pi, dj;
  int g = 1;               // 1 minimising, -1 maximising
  bool unsettled = false;  // status 2: an unbounded primal
};

int objwork_init(localenv *env, lpproblem *lp, objwork *w) {
  const lpdata *d = lp->lp;
  const int32_t m = d->rows, n = d->cols, total = d->curcols > d->colswithranges + m ? d->curcols : d->colswithranges + m;
  if (w->map.resize(total > 0 ? total : 1) != 0 || w->pi.resize(m > 0 ? m : 1) != 0 || w->dj.resize(n > 0 ? n : 1) != 0)
    return ZRVERR_NO_MEMORY;
  const int st = sol_get_solution(env, lp, nullptr, nullptr, nullptr, w->pi.get(), nullptr, w->dj.get());
  if (st != 0) return st;
  for (int32_t k = 0; k < total; ++k) w->map[k] = -1;
  for (int32_t p = 0; p < m; ++p) w->map[lp->soln->head[p]] = p;
  w->g = d->objsen;
  w->unsettled = lp->solstat == 2;
  tick_charge(tick_env_counter(env), uint64_t(total) + uint64_t(m) * 2);
  return 0;
}

double user_cost(const lpproblem *lp, int32_t j) { return lp->lp->obj[j] * qual_col_factor(lp, j); }

// Interval of a nonbasic column: fixed, free, or the reduced-cost side.
void nonbasic_interval(const lpproblem *lp, const objwork &w, int32_t j, double *lo, double *up) {
  const lpdata *d = lp->lp;
  const double l = d->lb[j], u = d->ub[j], c = user_cost(lp, j);
  if (l > -kInf && u < kInf && std::fabs(l - u) < kTiny) {
    *lo = -kInf, *up = kInf;
  } else if (l <= -kInf && u >= kInf) {
    *lo = *up = c;
  } else {
    const int sigma = lp->soln->cstat[j] == 2 ? -1 : 1;
    if (sigma * w.g == 1) *lo = c - w.dj[j], *up = kInf;
    else *lo = -kInf, *up = c - w.dj[j];
  }
}

// A nonbasic candidate k for the ratio test, with its quotient numerator; false when skipped.
bool candidate(const lpproblem *lp, const objwork &w, int32_t k, double *num, double *factor) {
  const lpdata *d = lp->lp;
  const int32_t st = lp->soln->cstat[k];
  if (st == 1) return false;
  if (k < d->colswithranges) {
    if (std::fabs(d->ub[k] - d->lb[k]) < kTiny) return false;
    if (k < d->cols) {
      *num = w.g * w.dj[k];
    } else {
      const int32_t r = d->matind[d->matbeg[k]];
      *num = -(w.pi[r] * w.g * d->matval[d->matbeg[k]]);
    }
    *factor = qual_col_factor(lp, k);
    return true;
  }
  if (!sa_is_slack(d, k)) return false;
  const int32_t r = d->slackrow[k - d->colswithranges];
  *num = -(d->slackcoef[k - d->colswithranges] * w.g * w.pi[r]) * qual_row_factor(lp, r);
  *factor = 1.0;
  return true;
}

// One quotient applied to the change limits of a basic column.
void update_limits(int32_t status, double alpha, double t, double *dlo, double *dhi) {
  if (status == 2) {
    if (alpha > 0.0) *dlo = std::fmax(*dlo, t);
    else *dhi = std::fmin(*dhi, t);
  } else {
    if (alpha > 0.0) *dhi = std::fmin(*dhi, t);
    else *dlo = std::fmax(*dlo, t);
  }
}

void finish_basic(const lpproblem *lp, const objwork &w, int32_t j, double dlo, double dhi, double *lo, double *up) {
  if (!w.unsettled) {
    if (dhi < 0.0) dhi = 0.0;
    if (dlo > 0.0) dlo = 0.0;
  }
  if (lpq_prob_is_scaled(lp)) {
    const double f = qual_col_factor(lp, j);
    if (dlo > -kCut) dlo *= f;
    if (dhi < kCut) dhi *= f;
  }
  if (w.unsettled && dlo > dhi + kTiny) {
    *lo = kInf, *up = -kInf;
    return;
  }
  const double c = user_cost(lp, j);
  if (w.g == 1) {
    *lo = dlo < -kCut ? -kInf : c + dlo;
    *up = dhi > kCut ? kInf : c + dhi;
  } else {
    *lo = dhi > kCut ? -kInf : c - dhi;
    *up = dlo < -kCut ? kInf : c - dlo;
  }
}

}  // namespace

int sa_obj_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (lower == nullptr || upper == nullptr) return ZRVERR_NULL_POINTER;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  st = sa_check(env, p, begin, end, p->lp->cols, "ZRVobjsa", true);
  if (st != 0) return st;
  int32_t basic = 0;
  for (int j = begin; j <= end; ++j) basic += p->soln->cstat[j] == 1;
  tick_charge(tick_env_counter(env), uint64_t(end - begin + 1));
  return basic > p->lp->rows / 4 ? sa_obj_ranges_colwise(env, p, begin, end, lower, upper)
                                  : sa_obj_ranges_rowwise(env, p, begin, end, lower, upper);
}

int sa_obj_ranges_rowwise(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper) {
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  tickcounter *tc = tick_env_counter(env);
  objwork w(env);
  mem_array<double> row(env, m > 0 ? m : 1, true);
  packedvec y{};
  if (!row || splx_packedvec_alloc(env, &y, m > 0 ? m : 1) != 0) {
    splx_packedvec_free(env, &y);
    return ZRVERR_NO_MEMORY;
  }
  int st = objwork_init(env, lp, &w);
  for (int j = begin; j <= end && st == 0; ++j) {
    if (lp->soln->cstat[j] != 1) {
      nonbasic_interval(lp, w, j, &lower[j - begin], &upper[j - begin]);
      continue;
    }
    const int32_t p = w.map[j];
    for (int32_t t = 0; t < y.count; ++t) row[y.index[t]] = 0.0;  // the previous row's pattern
    splx_packedvec_set_unit(&y, p);
    st = splx_factor_ops()->btran_sparse(env, lp, &y, &y, tc);
    if (st != 0) break;
    splx_packedvec_scatter(row.get(), &y, tc);
    double dlo = -kInf, dhi = kInf;
    uint64_t work = uint64_t(m);
    for (int32_t k = 0; k < d->curcols; ++k) {
      double num, f;
      if (!candidate(lp, w, k, &num, &f)) continue;
      double alpha;
      if (k < d->cols) {
        long double acc = 0.0L;
        const int64_t e = d->matbeg[k] + d->matcnt[k];
        for (int64_t t = d->matbeg[k]; t < e; ++t) acc += static_cast<long double>(row[d->matind[t]]) * d->matval[t];
        alpha = static_cast<double>(acc);
        work += uint64_t(d->matcnt[k]) * 2;
      } else if (k < d->colswithranges) {
        alpha = row[d->matind[d->matbeg[k]]] * d->matval[d->matbeg[k]];
      } else {
        alpha = row[d->slackrow[k - d->colswithranges]] * d->slackcoef[k - d->colswithranges];
      }
      if (std::fabs(alpha) < kTiny) continue;
      double t = num / alpha;
      if (k < d->colswithranges && lpq_prob_is_scaled(lp)) t /= f;
      update_limits(lp->soln->cstat[k], alpha, t, &dlo, &dhi);
    }
    tick_charge(tc, work + uint64_t(d->curcols));
    finish_basic(lp, w, j, dlo, dhi, &lower[j - begin], &upper[j - begin]);
  }
  splx_packedvec_free(env, &y);
  return st;
}

int sa_obj_ranges_colwise(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper) {
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  tickcounter *tc = tick_env_counter(env);
  objwork w(env);
  const int64_t width = int64_t{end} - begin + 1;
  mem_array<double> dlo(env, m > 0 ? m : 1), dhi(env, m > 0 ? m : 1);
  mem_array<int32_t> listed(env, width > 0 ? width : 1);
  mem_array<char> inlist(env, m > 0 ? m : 1, true);
  sa_solver sv;
  if (!dlo || !dhi || !listed || !inlist) return ZRVERR_NO_MEMORY;
  int st = objwork_init(env, lp, &w);
  if (st == 0) st = sv.init(env, lp);
  if (st != 0) return st;
  int32_t nlisted = 0;
  for (int j = begin; j <= end; ++j) {
    if (lp->soln->cstat[j] == 1) {
      const int32_t p = w.map[j];
      listed[nlisted++] = p;
      inlist[p] = 1;
      dlo[p] = -kInf;
      dhi[p] = kInf;
    } else {
      nonbasic_interval(lp, w, j, &lower[j - begin], &upper[j - begin]);
    }
  }
  if (nlisted == 0) return 0;
  for (int32_t k = 0; k < d->curcols && st == 0; ++k) {
    double num, f;
    if (!candidate(lp, w, k, &num, &f)) continue;
    double v = 1.0;
    if (k < d->cols) {
      st = sv.column(k);
    } else if (k < d->colswithranges) {
      v = d->matval[d->matbeg[k]];
      st = sv.unit(d->matind[d->matbeg[k]]);
    } else {
      v = d->slackcoef[k - d->colswithranges];
      st = sv.unit(d->slackrow[k - d->colswithranges]);
    }
    if (st != 0) break;
    auto visit = [&](int32_t p) {
      const double alpha = sv.w.value[p] * v;
      if (std::fabs(alpha) < kTiny) return;
      double t = num / alpha;
      if (k < d->colswithranges && lpq_prob_is_scaled(lp)) t /= f;
      update_limits(lp->soln->cstat[k], alpha, t, &dlo[p], &dhi[p]);
    };
    // Only the solve's pattern can hold a non-zero alpha: the cost per solve follows its size.
    if (sv.w.count >= 0) {
      for (int32_t q = 0; q < sv.w.count; ++q)
        if (inlist[sv.w.index[q]]) visit(sv.w.index[q]);
      tick_charge(tc, uint64_t(sv.w.count) * 2);
    } else {
      for (int32_t q = 0; q < nlisted; ++q) visit(listed[q]);
      tick_charge(tc, uint64_t(nlisted) * 2);
    }
  }
  if (st != 0) return st;
  for (int j = begin; j <= end; ++j) {
    if (lp->soln->cstat[j] != 1) continue;
    const int32_t p = w.map[j];
    finish_basic(lp, w, j, dlo[p], dhi[p], &lower[j - begin], &upper[j - begin]);
  }
  return 0;
}
