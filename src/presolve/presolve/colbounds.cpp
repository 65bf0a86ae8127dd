// Narrowing column bounds with the row activities kept consistent, and taking fixed columns out.
#include <cmath>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr double WIDEN_DOWN = 1.0 - 3.0 / 9007199254740992.0;
constexpr double WIDEN_UP = 1.0 + 2.0 / 9007199254740992.0;

inline double widen(double d) { return d > 0 ? d * WIDEN_DOWN : d * WIDEN_UP; }

inline double clip(double v) { return v < -1e20 ? -1e20 : v > 1e20 ? 1e20 : v; }

msgchannel *results(localenv *env) { return env != nullptr ? env->channels[CHAN_RESULTS] : nullptr; }

}  // namespace

void presolve_queue_col_on_a(presolverec *pr, int32_t j);

int presolve_tighten_col_bounds(localenv *env, presolverec *pr, int32_t j, int32_t row, int exact,
                                int64_t *counter, double l, double u) {
  tickcounter *tc = tick_env_counter(env);
  const double t = std::fmax(pr->inttol, 1e-5);
  const double curl = pr->lb[j], curu = pr->ub[j];
  if (!exact) {
    if (std::fabs(l) >= 1e10) l = curl;
    if (std::fabs(u) >= 1e10) u = curu;
  }
  l = std::fmax(curl, clip(l));
  u = std::fmin(curu, clip(u));
  const bool integer = pr->ctype != nullptr && pr->ctype[j] != 'C';
  if (integer) {
    if (l > -1e20) l = std::ceil(l - t);
    if (u < 1e20) u = std::floor(u + t);
  }
  bool lfin = false, ufin = false;
  double d, e;
  if (curl <= -1e20 && l > -1e20) {
    lfin = true;
    d = l;
  } else {
    d = l - curl;
  }
  if (curu >= 1e20 && u < 1e20) {
    ufin = true;
    e = -u;
  } else {
    e = curu - u;
  }
  double tl = 1e-10, tu = 1e-10;
  if (!exact) {
    tl = std::fmin(0.001 * (std::fabs(u - l) + 1), 0.001 * (std::fabs(l) + 1));
    tu = std::fmin(0.001 * (std::fabs(u - l) + 1), 0.001 * (std::fabs(u) + 1));
  }
  int stored = 0;
  uint64_t scanned = 0;
  if (d > tl || lfin) {
    const double dd = widen(d);
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p, ++scanned) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      const double a = pr->coef[p];
      if (a > 0) {
        pr->minact[r] += a * dd;
        if (lfin) pr->mininf[r]--;
      } else {
        pr->maxact[r] += a * dd;
        if (lfin) pr->maxinf[r]--;
      }
    }
    pr->lb[j] = l;
    ++stored;
  }
  if (e > tu || ufin) {
    const double ee = widen(e);
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p, ++scanned) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      const double a = pr->coef[p];
      if (a > 0) {
        pr->maxact[r] -= a * ee;
        if (ufin) pr->maxinf[r]--;
      } else {
        pr->minact[r] -= a * ee;
        if (ufin) pr->mininf[r]--;
      }
    }
    pr->ub[j] = u;
    ++stored;
  }
  tick_charge(tc, 5 * scanned);
  if (stored > 0 && pr->listmode != 0) presolve_mark_neighbours(pr, j, 1, 0, tc);
  if (counter != nullptr) *counter += stored;
  if (pr->lb[j] > pr->ub[j] + pr->feastol) {
    if (presolve_messages_on(env, pr) && j < pr->probcols) {
      char b1[32], b2[32];
      if (pr->ctype != nullptr && pr->ctype[j] == 'B' && (pr->ub[j] < 0 || pr->lb[j] > 1) && row >= 0 &&
          row < pr->rows)
        chan_printf(env, results(env), "Row '%.255s' implies binary variable '%.255s' is %s.\n",
                    presolve_rowname(pr, row, b1), presolve_colname(pr, j, b2),
                    pr->ub[j] < 0 ? "negative" : "greater than 1");
      else
        chan_printf(env, results(env), "Bound infeasibility column '%.255s'.\n", presolve_colname(pr, j, b1));
    }
    return ZRVERR_PRESOLVE_INFEASIBLE;
  }
  return 0;
}

int presolve_remove_fixed_col(localenv *env, presolverec *pr, int32_t j, int position) {
  const double l = pr->lb[j], u = pr->ub[j];
  const double v = position == 0 ? l : position == 1 ? u : 0.0;
  if (pr->cmarks != nullptr && (pr->cmarks[j] & CMARK_SOS) != 0) {
    const double w = std::fabs(v) > pr->inttol ? v : 0.0;
    pr->lb[j] = pr->ub[j] = w;
  } else if (pr->mipmode) {
    pr->lb[j] = pr->ub[j] = v;
  }
  if (std::fabs(v) >= 1e20) {
    if (presolve_messages_on(env, pr) && j < pr->probcols) {
      char b[32];
      chan_printf(env, results(env), "Column '%.255s' set to infinite %s bound.\n", presolve_colname(pr, j, b),
                  position == 1 ? "upper" : "lower");
    }
    return ZRVERR_PRESOLVE_INF_OR_UNBD;
  }
  uint64_t scanned = 0;
  const bool had = pr->colcnt[j] > 0;
  if (had) {
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      ++scanned;
      const double a = pr->coef[p];
      pr->rowcnt[r]--;
      pr->rhs[r] -= a * v;
      if (a > 0) {
        if (u >= 1e20) pr->maxinf[r]--; else pr->maxact[r] -= a * u;
        if (l <= -1e20) pr->mininf[r]--; else pr->minact[r] -= a * l;
      } else {
        if (l <= -1e20) pr->maxinf[r]--; else pr->maxact[r] -= a * l;
        if (u >= 1e20) pr->mininf[r]--; else pr->minact[r] -= a * u;
      }
    }
  }
  tick_env_charge(env, 5 * scanned);
  if (had && pr->listmode != 0) presolve_mark_neighbours(pr, j, 1, 1, tick_env_counter(env));
  pr->cols_removed++;
  pr->colcnt[j] = -1;
  pr->objconst += pr->obj[j] * v;
  pr->obj[j] = 0;
  return 0;
}
