// The primal and dual quality measures of a solution and the kind dispatch of the double and index
// forms. Values come from the solution getters in caller units; the scaled forms apply the stored
// factors on the fly (scaled x = x C, scaled slack = slack / R, scaled pi = pi R, scaled d = d / C).
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/lusolve/lusolve.h"
#include "lp/quality/qinternal.h"
#include "lp/quality/quality.h"
#include "lp/splx/splx.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "quadratic/qcp/qcp.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kFixedWidth = 1e-10;

// A maximum that only a strictly larger value replaces, with the total beside it.
inline void take(qualtriple &t, double v, int index) {
  if (v > 0.0) t.total += v;
  if (v > t.max) {
    t.max = v;
    t.index = index;
  }
}
// Magnitudes count in the total whatever their size and keep the first largest.
inline void take_abs(qualtriple &t, double v, int index) {
  t.total += v;
  if (v > t.max) {
    t.max = v;
    t.index = index;
  }
}

inline void put(qualpair *out, const qualpair &v) {
  if (out != nullptr) *out = v;
}

}  // namespace

double qual_col_factor(const lpproblem *lp, int32_t j) {
  return lpq_prob_is_scaled(lp) ? lp->lp->colscale_inuse[j] : 1.0;
}
double qual_row_factor(const lpproblem *lp, int32_t i) {
  return lpq_prob_is_scaled(lp) ? lp->lp->rowscale_inuse[i] : 1.0;
}

int qual_values(localenv *env, lpproblem *lp, const double *x, qualvalues *v, unsigned what) {
  const lpdata *d = lp->lp;
  const int n = d->cols, m = d->rows;
  if ((what & QV_X) != 0) {
    if (v->x.resize(n > 0 ? n : 1) != 0) return ZRVERR_NO_MEMORY;
    if (x != nullptr) {
      for (int j = 0; j < n; ++j) v->x[j] = x[j];
    } else if (n > 0) {
      const int st = sol_extract_lp(env, lp, nullptr, nullptr, v->x.get(), nullptr, nullptr, nullptr, 0, -1, 0, n - 1);
      if (st != 0) return st;
    }
  }
  if ((what & QV_SLACK) != 0) {
    if (v->slack.resize(m > 0 ? m : 1) != 0) return ZRVERR_NO_MEMORY;
    if (m > 0) {
      const int st = x != nullptr ? presolve_slackfromx(env, lp, x, v->slack.get(), 0)
                                  : sol_extract_lp(env, lp, nullptr, nullptr, nullptr, nullptr, v->slack.get(),
                                                   nullptr, 0, m - 1, 0, -1);
      if (st != 0) return st;
      // A ranged row's slack is its range variable: activity minus right-hand side.
      if (x != nullptr)
        for (int i = 0; i < m; ++i)
          if (d->sense[i] == 'R') v->slack[i] = -v->slack[i];
    }
  }
  if ((what & QV_PI) != 0) {
    if (v->pi.resize(m > 0 ? m : 1) != 0) return ZRVERR_NO_MEMORY;
    if (m > 0) {
      const int st = sol_extract_lp(env, lp, nullptr, nullptr, nullptr, v->pi.get(), nullptr, nullptr, 0, m - 1, 0, -1);
      if (st != 0) return st;
    }
  }
  if ((what & QV_DJ) != 0) {
    if (v->dj.resize(n > 0 ? n : 1) != 0) return ZRVERR_NO_MEMORY;
    if (n > 0) {
      const int st = sol_extract_lp(env, lp, nullptr, nullptr, nullptr, nullptr, nullptr, v->dj.get(), 0, -1, 0, n - 1);
      if (st != 0) return st;
    }
  }
  return 0;
}

int qual_columns(localenv *env, lpproblem *lp, const double *x, qualpair *absx, qualpair *infeas) {
  qualpair a, f;
  qualvalues v(env);
  int st = qual_values(env, lp, x, &v, QV_X);
  if (st == 0) {
    const lpdata *d = lp->lp;
    for (int j = 0; j < d->cols; ++j) {
      const double xv = v.x[j], c = qual_col_factor(lp, j);
      take_abs(a.plain, std::fabs(xv), j);
      take_abs(a.scaled, std::fabs(xv * c), j);
      const double lo = d->lb[j] / c, up = d->ub[j] / c;
      double upx = xv - up, lox = lo - xv;
      const char t = d->ctype != nullptr ? d->ctype[j] : 'C';
      if ((t == 'S' || t == 'N') && xv < lo) {
        // A semi-continuous value below its lower bound is off by its distance to the nearer
        // of 0 and the lower bound.
        upx = xv <= 0.0 ? -xv : std::fmin(lo - xv, xv);
        lox = 0.0;
      }
      const bool upfin = d->ub[j] < kInf, lofin = d->lb[j] > -kInf;
      if (upfin && upx > 0.0) {
        f.plain.total += upx;
        f.scaled.total += c * upx;
      } else if (lofin && lox > 0.0) {
        f.plain.total += lox;
        f.scaled.total += c * lox;
      }
      if (upfin && upx > f.plain.max) {
        f.plain.max = upx;
        f.plain.index = j;
      } else if (lofin && lox > f.plain.max) {
        f.plain.max = lox;
        f.plain.index = j;
      }
      if (upfin && c * upx > f.scaled.max) {
        f.scaled.max = c * upx;
        f.scaled.index = j;
      } else if (lofin && c * lox > f.scaled.max) {
        f.scaled.max = c * lox;
        f.scaled.index = j;
      }
    }
    tick_charge(tick_env_counter(env), uint64_t(d->cols) * 6);
  }
  put(absx, a);
  put(infeas, f);
  return st;
}

double qual_row_infeas(char sense, double s, double r) {
  switch (sense) {
    case 'E': return std::fabs(s);
    case 'G': return s;
    case 'L': return -s;
    case 'R':
      if ((s < 0.0 && r > 0.0) || (s > 0.0 && r < 0.0)) return std::fabs(s);
      if (std::fabs(s) > std::fabs(r) && std::fabs(r) < kInf) return std::fabs(s - r);
      return 0.0;
    default: return 0.0;
  }
}

int qual_slacks(localenv *env, lpproblem *lp, const double *x, qualpair *absslack, qualpair *infeas) {
  qualpair a, f;
  qualvalues v(env);
  int st = qual_values(env, lp, x, &v, QV_SLACK);
  if (st == 0) {
    const lpdata *d = lp->lp;
    const bool scaled = lpq_prob_is_scaled(lp);
    for (int i = 0; i < d->rows; ++i) {
      const double s = v.slack[i], R = qual_row_factor(lp, i);
      take_abs(a.plain, std::fabs(s), i);
      a.scaled.total += std::fabs(s / R);
      // On a scaled problem equality rows stay out of the scaled largest |slack|.
      if (!(scaled && d->sense[i] == 'E') && std::fabs(s / R) > a.scaled.max) {
        a.scaled.max = std::fabs(s / R);
        a.scaled.index = i;
      }
      const double r = d->range != nullptr ? d->range[i] : 0.0;
      const double w = qual_row_infeas(d->sense[i], s, r);
      take(f.plain, w, i);
      take(f.scaled, w / R, i);
    }
    tick_charge(tick_env_counter(env), uint64_t(d->rows) * 5);
  }
  put(absslack, a);
  put(infeas, f);
  return st;
}

int qual_primal_residual(localenv *env, lpproblem *lp, const double *x, qualpair *resid) {
  qualpair out;
  qualvalues v(env);
  int st = qual_values(env, lp, x, &v, QV_X | QV_SLACK);
  if (st == 0) {
    const lpdata *d = lp->lp;
    const int m = d->rows;
    mem_array<long double> acc(env, m > 0 ? m : 1, true);
    if (!acc) {
      st = ZRVERR_NO_MEMORY;
    } else {
      uint64_t work = 0;
      for (int i = 0; i < m; ++i) {
        const long double b = d->rhs[i], s = v.slack[i] / qual_row_factor(lp, i);
        acc[i] = d->sense[i] == 'R' ? b + s : b - s;
      }
      for (int j = 0; j < d->cols; ++j) {
        const long double xs = static_cast<long double>(v.x[j]) * qual_col_factor(lp, j);
        if (xs == 0.0L) continue;
        const int64_t e = d->matbeg[j] + d->matcnt[j];
        for (int64_t k = d->matbeg[j]; k < e; ++k) acc[d->matind[k]] -= static_cast<long double>(d->matval[k]) * xs;
        work += uint64_t(d->matcnt[j]) * 2;
      }
      for (int i = 0; i < m; ++i) {
        const double r = std::fabs(static_cast<double>(acc[i]));
        take_abs(out.scaled, r, i);
        take_abs(out.plain, r * qual_row_factor(lp, i), i);
      }
      tick_charge(tick_env_counter(env), work + uint64_t(m) * 4 + uint64_t(d->cols));
    }
  }
  put(resid, out);
  return st;
}

int qual_int_infeas(localenv *env, lpproblem *lp, const double *x, double *max, int *index, double *sum) {
  if (max != nullptr) *max = 0.0;
  if (index != nullptr) *index = -1;
  if (sum != nullptr) *sum = 0.0;
  if (!lpq_prob_is_mip(lp)) return ZRVERR_NOT_MIP;
  qualvalues v(env);
  const int st = qual_values(env, lp, x, &v, QV_X);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  qualtriple t;
  for (int j = 0; j < d->cols; ++j) {
    const char c = d->ctype != nullptr ? d->ctype[j] : 'C';
    if (c == 'C' || c == 'S') continue;
    double f = v.x[j] - std::floor(v.x[j]);
    if (f > 0.5) f = 1.0 - f;
    take(t, f, j);
  }
  tick_charge(tick_env_counter(env), uint64_t(d->cols) * 3);
  if (max != nullptr) *max = t.max;
  if (index != nullptr) *index = t.index;
  if (sum != nullptr) *sum = t.total;
  return 0;
}

double qual_sign(const lpproblem *lp) {
  return sol_is_infeasible_simplex_solution(lp) && !lpq_prob_has_qobj(lp) ? 1.0 : double(lp->lp->objsen);
}

int qual_dual_entry(lpproblem *lp) {
  if (lpq_prob_is_mip(lp)) return ZRVERR_NOT_FOR_MIP;
  if (!sol_has_dual_values(lp)) return ZRVERR_NO_DUAL_SOLUTION;
  if (lpq_prob_is_qcp_class(lp)) return ZRVERR_NOT_FOR_QCP;
  return 0;
}

void qual_effective_senses(const lpproblem *lp, char *sense) {
  const lpdata *d = lp->lp;
  for (int i = 0; i < d->rows; ++i) sense[i] = d->sense[i];
  if (!sol_has_simplex_solution(lp) || lp->soln->cstat == nullptr) return;
  for (int k = d->cols; k < d->colswithranges; ++k)
    if (lp->soln->cstat[k] == 2) sense[d->matind[d->matbeg[k]]] = 'r';
}

int qual_row_duals(localenv *env, lpproblem *lp, qualpair *abspi, qualpair *infeas) {
  qualpair a, f;
  int st = qual_dual_entry(lp);
  qualvalues v(env);
  if (st == 0) st = qual_values(env, lp, nullptr, &v, QV_PI);
  if (st == 0) {
    const lpdata *d = lp->lp;
    const int m = d->rows;
    mem_array<char> sense(env, m > 0 ? m : 1);
    if (!sense) {
      st = ZRVERR_NO_MEMORY;
    } else {
      qual_effective_senses(lp, sense.get());
      const double rho = qual_sign(lp);
      const bool simplex = sol_has_simplex_solution(lp);
      for (int i = 0; i < m; ++i) {
        const double p = v.pi[i], R = qual_row_factor(lp, i);
        take_abs(a.plain, std::fabs(p), i);
        take_abs(a.scaled, std::fabs(p * R), i);
        const double w = rho * p;
        double g = 0.0;
        switch (sense[i]) {
          case 'L':
          case 'r': g = w; break;
          case 'G': g = -w; break;
          case 'R': g = simplex ? -w : 0.0; break;
          default: break;
        }
        take(f.plain, g, i);
        take(f.scaled, g * R, i);
      }
      tick_charge(tick_env_counter(env), uint64_t(m) * 5 + uint64_t(d->colswithranges - d->cols));
    }
  }
  put(abspi, a);
  put(infeas, f);
  return st;
}

int qual_reduced_costs(localenv *env, lpproblem *lp, qualpair *absdj, qualpair *infeas) {
  qualpair a, f;
  int st = qual_dual_entry(lp);
  qualvalues v(env);
  if (st == 0) st = qual_values(env, lp, nullptr, &v, QV_DJ);
  if (st == 0) {
    const lpdata *d = lp->lp;
    const double rho = qual_sign(lp);
    const bool simplex = sol_has_simplex_solution(lp);
    const int32_t *cstat = simplex ? lp->soln->cstat : nullptr;
    for (int j = 0; j < d->cols; ++j) {
      const double dj = v.dj[j], C = qual_col_factor(lp, j);
      take_abs(a.plain, std::fabs(dj), j);
      take_abs(a.scaled, std::fabs(dj / C), j);
      const double w = rho * dj;
      const bool lofin = d->lb[j] > -kInf, upfin = d->ub[j] < kInf;
      double g = 0.0;
      if (!lofin) {
        g = upfin ? w : std::fabs(w);
      } else if (!upfin) {
        g = -w;
      } else if ((d->ub[j] - d->lb[j]) / C < kFixedWidth || cstat == nullptr) {
        g = 0.0;
      } else {
        switch (cstat[j]) {
          case 1: g = 0.0; break;
          case 0: g = -w; break;
          case 2: g = w; break;
          default: g = std::fabs(w); break;
        }
      }
      take(f.plain, g, j);
      take(f.scaled, g / C, j);
    }
    tick_charge(tick_env_counter(env), uint64_t(d->cols) * 6);
  }
  put(absdj, a);
  put(infeas, f);
  return st;
}

int qual_dual_residual(localenv *env, lpproblem *lp, qualpair *resid) {
  qualpair out;
  int st = qual_dual_entry(lp);
  const lpdata *d = lp->lp;
  tickcounter *tc = tick_env_counter(env);
  if (st == 0 && sol_has_simplex_solution(lp) && lp->soln->head != nullptr && lp->soln->cost != nullptr &&
      lp->soln->pi != nullptr) {
    // The basic variables on the solution's own (internal, scaled) values.
    const solnrec *s = lp->soln;
    uint64_t work = 0;
    for (int k = 0; k < d->rows; ++k) {
      const int32_t j = s->head[k];
      double r, plain;
      int index;
      if (j < d->colswithranges) {
        long double acc = s->cost[k];
        const int64_t e = d->matbeg[j] + d->matcnt[j];
        for (int64_t t = d->matbeg[j]; t < e; ++t) acc -= static_cast<long double>(d->matval[t]) * s->pi[d->matind[t]];
        work += uint64_t(d->matcnt[j]) * 2;
        r = static_cast<double>(acc);
        plain = r * qual_col_factor(lp, j);
        index = j < d->cols ? j : -d->matind[d->matbeg[j]] - 1;
      } else {
        const int32_t i = d->slackrow[j - d->colswithranges];
        r = s->cost[k] - s->pi[i] * d->slackcoef[j - d->colswithranges];
        plain = r / qual_row_factor(lp, i);
        index = -i - 1;
      }
      take_abs(out.plain, std::fabs(plain), index);
      take_abs(out.scaled, std::fabs(r), index);
    }
    tick_charge(tc, work + uint64_t(d->rows) * 3);
  } else if (st == 0) {
    // Any other solution: c - d - A'pi per column in caller units, in extended precision.
    qualvalues v(env);
    st = qual_values(env, lp, nullptr, &v, QV_PI | QV_DJ);
    if (st == 0) {
      const double sigma = d->objsen;
      uint64_t work = 0;
      for (int j = 0; j < d->cols; ++j) {
        const double C = qual_col_factor(lp, j);
        long double acc = static_cast<long double>(d->obj[j]) * C - v.dj[j];
        const int64_t e = d->matbeg[j] + d->matcnt[j];
        for (int64_t t = d->matbeg[j]; t < e; ++t) {
          const int32_t i = d->matind[t];
          const long double a = static_cast<long double>(d->matval[t]) * qual_row_factor(lp, i) * C;
          acc -= a * v.pi[i];
        }
        work += uint64_t(d->matcnt[j]) * 3;
        const double r = std::fabs(sigma * static_cast<double>(acc));
        take_abs(out.plain, r, j);
      }
      out.scaled = out.plain;
      tick_charge(tc, work + uint64_t(d->cols) * 3);
    }
  }
  put(resid, out);
  return st;
}
