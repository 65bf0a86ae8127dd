// Free column singletons substituted out with their rows, and the closing stage's column
// singletons that move into their row's dual bound.
#include <cmath>

#include "core/env/env.h"
#include "core/params/params.h"
#include "presolve/presolve/presolve.h"

void presolve_queue_col_on_a(presolverec *pr, int32_t j);

int presolve_push_singleton_reduction(localenv *env, presolverec *pr, int32_t j, int32_t kind, int32_t row,
                                      int32_t rowlive, double a, double b, double sc, double l, double u) {
  bool other_dup = false, other_merged = false;
  for (int64_t p = pr->rowbeg[row]; p < pr->rowend[row]; ++p) {
    const int32_t c = pr->colind[p];
    if (c == j || pr->colcnt[c] <= 0) continue;
    other_dup = other_dup || pr->colstat[c] == CSTAT_DUP_MEMBER;
    other_merged = other_merged || pr->colstat[c] == CSTAT_MERGED;
  }
  int st;
  if (!pr->mipmode) {
    reductionrec *r = nullptr;
    st = presolve_push_reduction(env, pr, rowlive + 2, &r, kind, row, sc, l, u, rowlive + 2);
    if (st != 0) return st;
    r->ind[0] = j;
    r->val[0] = a;
    r->ind[1] = -1;
    r->val[1] = sc;
    r->ind[2] = -1;
    r->val[2] = b;
    int32_t k = 3;
    for (int64_t p = pr->rowbeg[row]; p < pr->rowend[row] && k < rowlive + 2; ++p) {
      const int32_t c = pr->colind[p];
      if (c == j || pr->colcnt[c] <= 0) continue;
      r->ind[k] = c;
      r->val[k++] = pr->rowval[p];
    }
    r->count = k;
    tick_env_charge(env, 3 * static_cast<uint64_t>(k));
    if (pr->colstat[j] != CSTAT_DUP_MEMBER) pr->colstat[j] = other_dup ? CSTAT_DUP_MEMBER : CSTAT_SINGLETON;
  } else {
    compactrec *e = nullptr;
    st = presolve_take_list_entry(env, pr, rowlive - 1 > 0 ? rowlive - 1 : 0, &e);
    if (st != 0) return st;
    e->col = j;
    e->value = b / a;
    int32_t k = 0;
    for (int64_t p = pr->rowbeg[row]; p < pr->rowend[row] && k < rowlive - 1; ++p) {
      const int32_t c = pr->colind[p];
      if (c == j || pr->colcnt[c] <= 0) continue;
      e->ind[k] = c;
      e->val[k++] = -pr->rowval[p] / a;
    }
    e->count = k;
    if (pr->colstat[j] != CSTAT_DUP_MEMBER)
      pr->colstat[j] = other_dup ? CSTAT_DUP_MEMBER
                       : (other_merged || pr->colstat[j] == CSTAT_MERGED) ? CSTAT_MERGED
                                                                           : CSTAT_SINGLETON;
  }
  pr->rowstat[row] = RSTAT_SUBSTITUTED;
  return 0;
}

namespace {

// The bound of a column singleton that its own row implies.
bool bound_implied(const presolverec *pr, int32_t i, double a, double l, double u, bool upper, double tol) {
  const double b = pr->rhs[i];
  const char s = pr->sense[i];
  const bool le = s == 'L' || s == 'E', ge = s == 'G' || s == 'E';
  const double minfin = pr->minact[i], maxfin = pr->maxact[i];
  const int32_t mininf = pr->mininf[i], maxinf = pr->maxinf[i];
  if (a > 0) {
    if (upper) {
      if (!le) return false;
      return (mininf == 0 && u + tol >= (b - minfin + a * l) / a) ||
             (mininf == 1 && l <= -1e20 && u + tol >= (b - minfin) / a);
    }
    if (!ge) return false;
    return (maxinf == 0 && l - tol <= (b - maxfin + a * u) / a) ||
           (maxinf == 1 && u >= 1e20 && l - tol <= (b - maxfin) / a);
  }
  if (upper) {
    if (!ge) return false;
    return (maxinf == 0 && u + tol >= (b - maxfin + a * l) / a) ||
           (maxinf == 1 && l <= -1e20 && u + tol >= (b - maxfin) / a);
  }
  if (!le) return false;
  return (mininf == 0 && l - tol <= (b - minfin + a * u) / a) ||
         (mininf == 1 && u >= 1e20 && l - tol <= (b - minfin) / a);
}

}  // namespace

int presolve_free_col_singletons(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  const double tol = std::fmin(param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6), 1e-8);
  const int32_t ncand = pr->cols - pr->appended;
  auto one = [&](int32_t j) -> int {
    tick_charge(tc, 2);
    if (pr->colcnt[j] != 1) return 0;
    if (pr->cmarks != nullptr && (pr->cmarks[j] & CMARK_ALL) != 0) return 0;
    int32_t i = -1;
    double a = 0;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      tick_charge(tc, 2);
      if (pr->rowcnt[pr->rowind[p]] >= 1) {
        i = pr->rowind[p];
        a = pr->coef[p];
        break;
      }
    }
    if (i < 0 || i >= pr->probrows) return 0;
    const double b = pr->rhs[i], c = pr->obj[j], sc = pr->objsense * c;
    const double l = pr->lb[j], u = pr->ub[j];
    if (pr->sense[i] != 'E') {
      if (pr->snap.reduce < 2 || std::fabs(b) >= 1e10) return 0;
      const double e = pr->sense[i] == 'L' ? a : -a;
      if ((e > 0 && sc >= pr->feastol) || (e < 0 && sc <= -pr->feastol)) return 0;
    }
    const bool lfin = l > -1e20, ufin = u < 1e20;
    if (lfin || ufin) {
      if (pr->rowcnt[i] < 2) return 0;
      if (ufin && !bound_implied(pr, i, a, l, u, true, tol)) return 0;
      if (lfin && !bound_implied(pr, i, a, l, u, false, tol)) return 0;
    }
    if (pr->ctype != nullptr && pr->ctype[j] != 'C') {
      if (param_int_or(env, PARAM_h1042, 0) == 0) return 0;
      const double ep = std::fabs(a) > 1 ? 1e-10 / std::fabs(a) : 1e-10;
      auto integral = [&](double v) { return v - std::floor(v + ep) <= ep; };
      if (!integral(b / a)) return 0;
      for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
        const int32_t k = pr->colind[p];
        if (k == j || pr->colcnt[k] <= 0) continue;
        tick_charge(tc, 2);
        if (pr->ctype[k] == 'C' || pr->ctype[k] == 'c' || !integral(pr->rowval[p] / a)) return 0;
      }
    }
    if (std::fabs(c / a) > 1e10) return 0;
    const double q = c / a;
    if (std::fabs(q) >= 1e-13) {
      for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
        const int32_t k = pr->colind[p];
        if (k == j || pr->colcnt[k] <= 0) continue;
        tick_charge(tc, 4);
        pr->obj[k] -= pr->rowval[p] * q;
      }
      pr->objconst += b * q;
    }
    if (pr->listmode != 0) {
      for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
        const int32_t k = pr->colind[p];
        if (pr->colcnt[k] > 1) presolve_queue_col_on_a(pr, k);
        tick_charge(tc, 3);
      }
    }
    int st = presolve_push_singleton_reduction(env, pr, j, RED_FREE_SINGLETON, i, pr->rowcnt[i], a, b, sc, l, u);
    if (st != 0) return st;
    pr->colcnt[j] = -1;
    pr->cols_removed++;
    pr->obj[j] = 0;
    if (pr->rowcnt[i] == 1) {
      pr->rowcnt[i] = -1;
      pr->rows_removed++;
      return 0;
    }
    // The row goes with the column; its other columns lose their entry.
    pr->rows_removed++;
    for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
      const int32_t k = pr->colind[p];
      if (pr->colcnt[k] > 0 && --pr->colcnt[k] == 0) {
        st = presolve_empty_column(env, pr, 0, k, pr->lb[k], pr->ub[k], pr->obj[k]);
        if (st != 0) return st;
      }
    }
    pr->rowcnt[i] = -1;
    presolve_mark_neighbours(pr, i, 0, 1, tc);
    return 0;
  };
  if (pr->listmode != 0) {
    // Candidates collected first: the passes below change the lists.
    if (presolve_workbuf_borrow(env, pr) != 0) return ZRVERR_NO_MEMORY;
    int use = 0;
    int32_t nc = 0;
    presolve_singleton_candidates(pr, &use, pr->workbuf, &nc, tc);
    if (use) {
      for (int32_t p = 0; p < nc; ++p) {
        int st = one(pr->workbuf[p]);
        if (st != 0) return st;
      }
      return 0;
    }
  }
  for (int32_t j = 0; j < ncand; ++j) {
    int st = one(j);
    if (st != 0) return st;
  }
  return 0;
}

int presolve_row_dual_bounds(localenv *env, presolverec *pr) {
  if (pr->rowdlo == nullptr) pr->rowdlo = mem_env_alloc_array<double>(env, pr->rowcap);
  if (pr->rowdup == nullptr) pr->rowdup = mem_env_alloc_array<double>(env, pr->rowcap);
  if (pr->rowdlo == nullptr || pr->rowdup == nullptr) return ZRVERR_NO_MEMORY;
  const double s = pr->objsense;
  for (int32_t i = 0; i < pr->rows; ++i) {
    switch (pr->sense[i]) {
      case 'E': pr->rowdlo[i] = -1e20; pr->rowdup[i] = 1e20; break;
      case 'G':
        pr->rowdlo[i] = s > 0 ? 0 : -1e20;
        pr->rowdup[i] = s > 0 ? 1e20 : 0;
        break;
      case 'L':
        pr->rowdlo[i] = s >= 0 ? -1e20 : 0;
        pr->rowdup[i] = s >= 0 ? 0 : 1e20;
        break;
      default: break;
    }
  }
  uint64_t work = 2 * static_cast<uint64_t>(pr->rows);
  if (pr->snap.reduce >= 2) {
    for (int32_t j = 0; j < pr->cols; ++j) {
      work += 7;
      if (pr->colcnt[j] != 1 || pr->obj[j] == 0) continue;
      const double l = pr->lb[j], u = pr->ub[j];
      const bool lowzero = l == 0 && u >= 1e20, upzero = u == 0 && l <= -1e20;
      if (!lowzero && !upzero) continue;
      int32_t i = -1;
      double a = 0;
      for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
        work += 2;
        if (pr->rowcnt[pr->rowind[p]] > 0) {
          i = pr->rowind[p];
          a = pr->coef[p];
          break;
        }
      }
      if (i < 0 || pr->rowcnt[i] == 1) continue;
      const double v = pr->obj[j] / a;
      const int k = (lowzero ? 1 : 0) + (s > 0 ? 1 : 0) + (a > 0 ? 1 : 0);
      bool improved = false;
      if (k % 2 == 1) {
        if (v < pr->rowdup[i]) {
          pr->rowdup[i] = v;
          improved = true;
        }
      } else if (v > pr->rowdlo[i]) {
        pr->rowdlo[i] = v;
        improved = true;
      }
      const int32_t kind = improved ? RED_DUAL_BOUND : lowzero ? RED_AT_LOWER : RED_AT_UPPER;
      const int position = upzero ? 1 : 0;
      int st = presolve_push_col_reduction(env, pr, j, kind, pr->colcnt[j], pr->rowcnt, pr->obj[j], l, u,
                                           pr->colbeg, pr->colend, pr->rowind, pr->coef, position);
      if (st == 0) st = presolve_remove_fixed_col(env, pr, j, position);
      if (st != 0) {
        tick_env_charge(env, work);
        return st;
      }
    }
  }
  tick_env_charge(env, work);
  return 0;
}
