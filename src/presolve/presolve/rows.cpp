// Reductions on empty, singleton and forcing rows and on empty and fixed columns.
#include <cmath>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "presolve/presolve/presolve.h"

namespace {

msgchannel *results(localenv *env) { return env->channels[CHAN_RESULTS]; }

bool primal_allowed(const presolverec *pr) { return (pr->snap.reduce & 1) != 0; }
bool dual_allowed(const presolverec *pr) { return pr->snap.reduce >= 2; }

// Fixes a column at its lower bound (0), upper bound (1) or zero (2) with the record postsolve
// needs, then takes it out.
int fix_and_remove(localenv *env, presolverec *pr, int32_t j, int32_t kind, int position) {
  int st;
  if (pr->mipmode) {
    const double v = position == 0 ? pr->lb[j] : position == 1 ? pr->ub[j] : 0.0;
    st = presolve_fix_column(env, pr, j, v);
  } else {
    st = presolve_push_col_reduction(env, pr, j, kind, pr->colcnt[j] > 0 ? pr->colcnt[j] : 0, pr->rowcnt,
                                     pr->obj[j], pr->lb[j], pr->ub[j], pr->colbeg, pr->colend, pr->rowind,
                                     pr->coef, position);
  }
  if (st != 0) return st;
  return presolve_remove_fixed_col(env, pr, j, position);
}

// Rows to look at: set A's current row list when it is short, else every row.
template <class F> int for_candidate_rows(presolverec *pr, int32_t limit, F f) {
  if (pr->listmode != 0 && pr->setA.rlen < limit / 3) {
    for (int32_t p = 0; p < pr->setA.rlen; ++p) {
      int st = f(pr->setA.rlist[p]);
      if (st != 0) return st;
    }
    return 0;
  }
  for (int32_t i = 0; i < limit; ++i) {
    int st = f(i);
    if (st != 0) return st;
  }
  return 0;
}

}  // namespace

int presolve_empty_column(localenv *env, presolverec *pr, int32_t n, int32_t j, double l, double u, double c) {
  const double d = u - l;
  const int32_t m = pr->cmarks != nullptr ? pr->cmarks[j] : 0;
  char buf[32];
  if (primal_allowed(pr)) {
    if (l > u + pr->feastol) {
      if (presolve_messages_on(env, pr) && j < pr->probcols)
        chan_printf(env, results(env), "Bound infeasibility column '%.255s'.\n", presolve_colname(pr, j, buf));
      return ZRVERR_PRESOLVE_INFEASIBLE;
    }
    if (d < 1e-10) {
      if (n < 0) return 0;
      double w = 0;
      for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p)
        if (pr->rowcnt[pr->rowind[p]] > 0) w = std::fmax(w, std::fabs(pr->coef[p]));
      const bool integer = pr->ctype != nullptr && pr->ctype[j] != 'C';
      const bool fix = integer ? (d < 1e-13 || w * d < 1e-10) : (d < 1e-13 && w * d < 1e-10);
      if (!fix) return 0;
      int st;
      if (pr->mipmode)
        st = presolve_fix_column(env, pr, j, l);
      else
        st = presolve_push_col_reduction(env, pr, j, RED_FIXED, n, pr->rowcnt, c, l, u, pr->colbeg, pr->colend,
                                         pr->rowind, pr->coef, 0);
      if (st != 0) return st;
      return presolve_remove_fixed_col(env, pr, j, 0);
    }
  }
  if (dual_allowed(pr) && n == 0) {
    const double t = c * pr->objsense;
    const double o = pr->opttol;
    if ((u >= 1e20 && t < -o && (m & CMARK_UPLOCK) == 0) || (l <= -1e20 && t > o && (m & CMARK_DOWNLOCK) == 0)) {
      if (presolve_messages_on(env, pr) && j < pr->probcols)
        chan_printf(env, results(env), "Dual infeasible due to empty column '%.255s'.\n",
                    presolve_colname(pr, j, buf));
      return ZRVERR_PRESOLVE_INF_OR_UNBD;
    }
    if (d < 1e-10) return 0;
    const bool lfin = l > -1e20, ufin = u < 1e20;
    int position = -1;
    if (lfin && ufin && (m & CMARK_ANYLOCK) == 0)
      position = t >= 0 ? 0 : 1;
    else if (t >= -1e-13 && lfin && (m & CMARK_DOWNLOCK) == 0)
      position = 0;
    else if (t <= 1e-13 && ufin && (m & CMARK_UPLOCK) == 0)
      position = 1;
    else if (std::fabs(c) <= 1e-13 && !lfin && !ufin && (m & CMARK_ANYLOCK) == 0)
      position = 2;
    if (position < 0) return 0;
    const int32_t kind = position == 0 ? RED_AT_LOWER : position == 1 ? RED_AT_UPPER : RED_AT_ZERO;
    int st;
    if (pr->mipmode)
      st = presolve_fix_column(env, pr, j, position == 0 ? l : position == 1 ? u : 0.0);
    else
      st = presolve_push_col_reduction(env, pr, j, kind, 0, pr->rowcnt, c, l, u, pr->colbeg, pr->colend,
                                       pr->rowind, pr->coef, position);
    if (st != 0) return st;
    return presolve_remove_fixed_col(env, pr, j, position);
  }
  return 0;
}

int presolve_check_row_rhs(localenv *env, presolverec *pr, int32_t i, int32_t n, double tol) {
  const double b = pr->rhs[i];
  const double h = param_double_or(env, PARAM_h1153, 1e20);
  const char s = pr->sense[i];
  int st = 0;
  if (s == 'L') {
    st = n != 0 ? (b <= -h ? ZRVERR_PRESOLVE_INF_OR_UNBD : 0) : (b < -tol ? ZRVERR_PRESOLVE_INFEASIBLE : 0);
  } else if (s == 'G') {
    st = n != 0 ? (b >= h ? ZRVERR_PRESOLVE_INF_OR_UNBD : 0) : (b > tol ? ZRVERR_PRESOLVE_INFEASIBLE : 0);
  } else if (std::fabs(b) >= h) {
    if (n == 1) {
      st = ZRVERR_PRESOLVE_INF_OR_UNBD;
      for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
        const int32_t c = pr->colind[p];
        if (pr->colcnt[c] <= 0) continue;
        if (c >= pr->structcols && c < pr->cols && pr->colcnt[c] == 1 && pr->obj[c] == 0) st = 0;
        break;
      }
    } else if (n < 0) {
      st = 0;
    } else if (n == 0) {
      st = ZRVERR_PRESOLVE_INFEASIBLE;
    } else {
      st = ZRVERR_PRESOLVE_INF_OR_UNBD;
    }
  } else if (n == 0) {
    st = std::fabs(b) > tol ? ZRVERR_PRESOLVE_INFEASIBLE : 0;
  }
  if (st != 0 && presolve_messages_on(env, pr) && i < pr->probrows) {
    char buf[32];
    const char c = s == 'L' ? '<' : s == 'G' ? '>' : s == 'E' ? ' ' : '?';
    if (st == ZRVERR_PRESOLVE_INFEASIBLE)
      chan_printf(env, results(env), "Infeasibility row '%.255s':  0 %c= %g.\n", presolve_rowname(pr, i, buf), c, b);
    else
      chan_printf(env, results(env), "Infeasibility or unboundedness row '%.255s':  ax %c= %g.\n",
                  presolve_rowname(pr, i, buf), c, b);
  }
  return st;
}

int presolve_empty_rows(localenv *env, presolverec *pr) {
  const double h = param_double_or(env, PARAM_h1153, 1e20);
  return for_candidate_rows(pr, pr->rows, [&](int32_t i) -> int {
    if (pr->rowcnt[i] == 0) pr->rowcnt[i] = -1;
    else if (pr->rowcnt[i] < 0 || std::fabs(pr->rhs[i]) < h) return 0;
    // An empty row is counted by its status; a row with entries only when it goes.
    const int32_t n = pr->rowcnt[i] < 0 ? 0 : pr->rowcnt[i];
    pr->rows_removed++;
    int st = presolve_check_row_rhs(env, pr, i, n, pr->feastol);
    if (st != 0 || n == 0) return st;
    for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
      const int32_t c = pr->colind[p];
      if (pr->colcnt[c] > 0 && --pr->colcnt[c] == 0) {
        st = presolve_empty_column(env, pr, 0, c, pr->lb[c], pr->ub[c], pr->obj[c]);
        if (st != 0) return st;
      }
    }
    pr->rowcnt[i] = -1;
    presolve_mark_neighbours(pr, i, 0, 1, tick_env_counter(env));
    return 0;
  });
}

int presolve_singleton_rows(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  return for_candidate_rows(pr, pr->rows, [&](int32_t i) -> int {
    tick_charge(tc, 4);
    if (pr->rowcnt[i] != 1) return 0;
    int32_t j = -1;
    double a = 0;
    for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
      tick_charge(tc, 2);
      if (pr->colcnt[pr->colind[p]] > 0) {
        j = pr->colind[p];
        a = pr->rowval[p];
        break;
      }
    }
    if (j < 0 || std::fabs(a) < 1e-10) return 0;
    const double l = pr->lb[j], u = pr->ub[j], b = pr->rhs[i], v = b / a;
    const bool integer = pr->ctype != nullptr && pr->ctype[j] != 'C';
    double nl = l, nu = u;
    char buf[32];
    switch (pr->sense[i]) {
      case 'L':
        if (a > 0) nu = std::fmin(u, v); else nl = std::fmax(l, v);
        break;
      case 'G':
        if (a > 0) nl = std::fmax(l, v); else nu = std::fmin(u, v);
        break;
      default: {
        if (integer) {
          const double q = std::fmax(pr->inttol, 1e-5);
          if (v - std::floor(v + q) > q) {
            if (presolve_messages_on(env, pr) && j < pr->probcols)
              chan_printf(env, results(env), "Integer infeasible column '%.255s'.\n", presolve_colname(pr, j, buf));
            return ZRVERR_PRESOLVE_INFEASIBLE;
          }
        }
        const double e = pr->feastol / std::fabs(a);
        if (v >= l - e && v <= u + e) {
          nl = std::fmin(u, v);
          nu = std::fmax(l, v);
        } else {
          if (presolve_messages_on(env, pr) && j < pr->probcols)
            chan_printf(env, results(env), "Infeasible column '%.255s'.\n", presolve_colname(pr, j, buf));
          return ZRVERR_PRESOLVE_INFEASIBLE;
        }
      }
    }
    if (nu > 0 && u >= 1e20 && nu / u >= 0.9999999999) nu = u;
    if (nl < 0 && l <= -1e20 && nl / l >= 0.9999999999) nl = l;
    if (integer) {
      const double mm = pr->feastol / std::fmax(1.0, std::fabs(a));
      nl = std::ceil(nl - mm);
      nu = std::floor(nu + mm);
    }
    int32_t kind = 0;
    if (nl > l + 1e-10)
      kind = nu < u - 1e-10 ? RED_SINGLETON_FIX : RED_SINGLETON_LOWER;
    else if (nu < u - 1e-10)
      kind = RED_SINGLETON_UPPER;
    if (kind == 0) {
      pr->colcnt[j]--;
      pr->rowcnt[i] = -1;
      pr->rows_removed++;
      presolve_mark_neighbours(pr, i, 0, 1, tc);
    } else {
      if (!pr->mipmode) {
        int st = presolve_push_col_reduction(env, pr, i, kind, 1, pr->colcnt, b, nl, nu, pr->rowbeg, pr->rowend,
                                             pr->colind, pr->rowval, -1);
        if (st != 0) return st;
      }
      pr->rowcnt[i] = -1;
      pr->colcnt[j]--;
      pr->rows_removed++;
      int st = presolve_tighten_col_bounds(env, pr, j, i, 1, nullptr, nl, nu);
      if (st != 0) return st;
    }
    return presolve_empty_column(env, pr, pr->colcnt[j], j, pr->lb[j], pr->ub[j], pr->obj[j]);
  });
}

namespace {

bool forcing_row_unsafe(const presolverec *pr, int32_t i, double tol, tickcounter *tc) {
  const double x = std::fmax(tol, 1e-6);
  uint64_t scanned = 0;
  bool unsafe = false;
  for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i] && !unsafe; ++p, ++scanned) {
    const int32_t c = pr->colind[p];
    if (pr->colcnt[c] <= 0) continue;
    const double a = std::fabs(pr->rowval[p]);
    if (a < x || (pr->ub[c] - pr->lb[c]) * a < x) unsafe = true;
  }
  tick_charge(tc, 5 * scanned);
  return unsafe;
}

// Fixes every live column of a forcing row at the bound that gives the row's minimum (atmax
// false) or maximum activity, with the row record first.
int force_row(localenv *env, presolverec *pr, int32_t i, bool atmax) {
  tickcounter *tc = tick_env_counter(env);
  int32_t n = 0;
  for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p)
    if (pr->colcnt[pr->colind[p]] > 0) ++n;
  tick_charge(tc, 2 * static_cast<uint64_t>(pr->rowend[i] - pr->rowbeg[i]));
  if (!pr->mipmode) {
    int st = presolve_push_col_reduction(env, pr, i, atmax ? RED_FORCING_MAX : RED_FORCING_MIN, n, pr->colcnt,
                                         pr->rhs[i], 0, 0, pr->rowbeg, pr->rowend, pr->colind, pr->rowval, -1);
    if (st != 0) return st;
  }
  for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
    const int32_t c = pr->colind[p];
    if (pr->colcnt[c] <= 0) continue;
    tick_charge(tc, 5);
    const bool positive = pr->rowval[p] > 0;
    const int position = positive != atmax ? 0 : 1;
    int st = fix_and_remove(env, pr, c, position == 0 ? RED_AT_LOWER : RED_AT_UPPER, position);
    if (st != 0) return st;
  }
  pr->rowcnt[i] = -1;
  pr->rows_removed++;
  return 0;
}

}  // namespace

int presolve_forcing_rows(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  const int32_t limit = pr->rows;
  worklistset &s = pr->listmode == 2 ? pr->setB : pr->setA;
  auto one = [&](int32_t i) -> int {
    tick_charge(tc, 8);
    if (pr->rowcnt[i] <= 0) return 0;
    const double b = pr->rhs[i];
    const char sn = pr->sense[i];
    const double dU = b - pr->maxact[i], dL = pr->minact[i] - b;
    const int32_t iM = pr->maxinf[i], im = pr->mininf[i];
    const double e = pr->feastol, T = 100 * e;
    if ((sn == 'L' && iM == 0 && dU > -1e-10) || (sn == 'G' && im == 0 && dL > -1e-10) ||
        (iM == 0 && im == 0 && dU > -1e-10 && dL > -1e-10))
      return presolve_remove_row(env, pr, i, 1, 1);
    if (((sn == 'L' || sn == 'E') && im == 0 && dL > T) || ((sn == 'G' || sn == 'E') && iM == 0 && dU > T)) {
      if (presolve_messages_on(env, pr) && i < pr->probrows) {
        char buf[32];
        chan_printf(env, results(env), "Row '%.255s' infeasible, all entries at implied bounds.\n",
                    presolve_rowname(pr, i, buf));
      }
      return ZRVERR_PRESOLVE_INFEASIBLE;
    }
    if ((sn == 'L' || sn == 'E') && im == 0 && dL > -1e-10 && dL < e) {
      if (forcing_row_unsafe(pr, i, e, tc)) return 0;
      return force_row(env, pr, i, false);
    }
    if ((sn == 'G' || sn == 'E') && iM == 0 && dU > -1e-10 && dU < e) {
      if (forcing_row_unsafe(pr, i, e, tc)) return 0;
      return force_row(env, pr, i, true);
    }
    return 0;
  };
  if (pr->listmode != 0 && s.rlen < (limit - pr->appended) / 3) {
    for (int32_t p = 0; p < s.rlen; ++p) {
      int st = one(s.rlist[p]);
      if (st != 0) return st;
    }
    return 0;
  }
  for (int32_t i = 0; i < limit - pr->appended; ++i) {
    int st = one(i);
    if (st != 0) return st;
  }
  return 0;
}
