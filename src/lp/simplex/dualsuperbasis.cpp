// Dual superbasis: a start with dual values (reduced costs and row duals) becomes a dual simplex
// start. The basis is chosen by the candidate rule of the primal superbasis (or, without primal
// values, among the columns whose start reduced costs are near zero); a basic column whose start
// reduced cost is clearly not zero keeps it as a dual superbasic, by which its basic cost is
// shifted before the duals are computed.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/simplex/sbinternal.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kNone = 1e75;
constexpr double kHuge = 1e17;
constexpr int kByColumns = 110;
constexpr int kByPositions = 98;

// Start reduced costs of every column of [0, nc), signs cleaned: no negative value where the upper
// bound is infinite, no positive one where the lower bound is, slacks at least 0.
void start_dj(const lpproblem *p, double *e, tickcounter *tc) {
  const lpdata *d = p->lp;
  const startrec *st = p->start;
  for (int32_t j = 0; j < d->curcols; ++j)
    e[j] = j < d->cols ? st->dj[j] : -sb_logical_coef(d, j) * st->pi[sb_logical_row(d, j)];
  for (int32_t j = 0; j < d->colswithranges; ++j)
    if ((e[j] < 0 && d->ub[j] >= kInf) || (e[j] > 0 && d->lb[j] <= -kInf)) e[j] = 0.0;
  for (int32_t k = d->colswithranges; k < d->basecols; ++k) e[k] = std::max(0.0, e[k]);
  splx_charge(tc, 3 * int64_t{d->curcols});
}

struct dualsweep {
  localenv *env;
  lpproblem *p;
  bool primal;  // the problem holds primal start values too
  double *v;    // per column of [0, nb), then per row
  double *e;    // per column of [0, nc)
};

int evaluate(dualsweep &c, double theta, int mode, int32_t *feas, double *infeas) {
  lpproblem *p = c.p;
  localenv *env = c.env;
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = d->rows, nb = d->basecols, ns = d->colswithranges;
  splx_indexlist_clear(&s->list2, tc);
  for (int32_t q = 0; q < m; ++q) {
    const int32_t k = s->head[q];
    const double ee = c.e[k];
    double D;
    if (mode == kByPositions)
      D = c.v[nb + q];
    else if (!c.primal)
      D = ee == 0.0 ? kNone : 1.0 / std::fabs(ee);
    else
      D = k < nb ? c.v[k] : (ee == 0.0 ? 1.0 : 1e-13 / std::fabs(ee));
    if (theta > D && std::fabs(ee) > 1e-8 && std::fabs(ee) <= kHuge) {
      const int rc = splx_indexlist_set(env, &s->list2, q, ee);
      if (rc != 0) {
        splx_indexlist_clear(&s->list2, tc);
        return rc;
      }
    }
  }
  const dualstate *ds = p->dual;
  for (int32_t q = 0; q < m; ++q) {
    const int32_t k = s->head[q];
    double c0 = 0.0;
    if (ds != nullptr && k < nb)
      c0 = d->objsen * ds->cost[k];
    else if (k < d->cols)
      c0 = d->objsen * d->obj[k];
    s->cost[q] = c0;
    s->pi[q] = c0;
  }
  for (int32_t t = 0; t < s->list2.length; ++t) s->pi[s->list2.indices[t]] -= s->list2.values[t];
  for (int32_t q = 0; q < m; ++q) s->cost[q] = s->pi[q];
  // the duals are by row; the basic costs above are by position
  int st = splx_factor_ops()->btran(env, p, s->pi, tc);
  if (st != 0) return st;
  double *dj = s->dj;
  for (int32_t j = 0; j < nb; ++j) {
    double r;
    if (j < d->cols) {
      r = d->objsen * d->obj[j];
      for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) r -= s->pi[d->matind[t]] * d->matval[t];
    } else {
      r = -sb_logical_coef(d, j) * s->pi[sb_logical_row(d, j)];
    }
    dj[j] = r;
  }
  for (int32_t j = 0; j < nb; ++j) s->cstat[j] = 0;
  for (int32_t q = 0; q < m; ++q) s->cstat[s->head[q]] = 1;
  for (int32_t q = 0; q < m; ++q)
    if (s->head[q] < nb) dj[s->head[q]] = 0.0;
  const startrec *sr = p->start;
  for (int32_t k = 0; k < ns; ++k) {
    if (s->cstat[k] == 1) continue;
    const double l = d->lb[k], u = d->ub[k];
    const bool hasl = l > -kInf, hasu = u < kInf;
    int32_t status;
    if (c.primal && hasl && hasu) {
      if (c.e[k] > 1e-10) {
        status = 0;
      } else if (c.e[k] < -1e-10) {
        status = 2;
      } else {
        const double x = k < d->cols ? sr->x[k] : sr->slack[sb_logical_row(d, k)];
        status = u - x > x - l ? 0 : 2;
      }
    } else if (!hasl) {
      status = hasu ? 2 : 3;
    } else {
      status = !hasu || c.e[k] >= 0 ? 0 : 2;
    }
    s->cstat[k] = status;
    if (status == 2) dj[k] = -dj[k];
  }
  double inf = 0.0;
  for (int32_t k = 0; k < nb; ++k) {
    if (s->cstat[k] == 1 || (k < ns && sb_fixed(p, k))) continue;
    if (s->cstat[k] == 3)
      inf += std::fabs(dj[k]);
    else if (dj[k] < 0)
      inf -= dj[k];
  }
  int64_t work = 6 * int64_t{nb} + 4 * int64_t{m};
  for (int32_t j = 0; j < d->cols; ++j) work += 2 * int64_t{d->matcnt[j]};
  splx_charge(tc, work);
  *infeas = inf;
  const double tol = ds != nullptr ? ds->td : env->gen->Simplex_Tolerances_Optimality;
  *feas = dual_keys_feasible(p, tc, tol) ? 2 : 1;
  return 0;
}

int sweep(dualsweep &c, double DR, double DI, double *best, double *thbest, bool *lastbest) {
  double theta = c.primal ? 0.01 : 1e3;
  const double limit = c.primal ? 1e7 : 1e9;
  *best = kNone;
  *thbest = -1e75;
  for (;;) {
    int32_t feas = 1;
    double inf = kNone;
    const int st = evaluate(c, theta, kByColumns, &feas, &inf);
    if (st != 0) return st;
    *lastbest = inf < *best;
    if (*lastbest) {
      *best = inf;
      *thbest = theta;
    }
    theta *= 10;
    if (!(feas == 1 && (inf > DR || inf > DI) && inf > 1e-5 && theta < limit)) break;
  }
  return 0;
}

int dual_sweep(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head, double DR, double DI) {
  const lpdata *d = p->lp;
  tickcounter *tc = tick_env_counter(env);
  const int32_t nb = d->basecols, m = d->rows;
  mem_array<double> v(env, int64_t{nb} + m + 1), e(env, int64_t{nb} + 2 * int64_t{m} + 1);
  if (!v || !e) return ZRVERR_NO_MEMORY;
  dualsweep c{env, p, lpq_prob_has_primal_start(p) != 0, v.get(), e.get()};
  const startrec *sr = p->start;
  if (c.primal) {
    splx_sb_gap_ratios(p, v.get(), tc);
  } else {
    for (int32_t j = 0; j < nb; ++j) {
      double r;
      if (j < d->cols) {
        if (sb_fixed(p, j)) {
          v[j] = 0.0;
          continue;
        }
        r = std::fabs(sr->dj[j]) * sb_colscale(p, j);
      } else {
        const int32_t i = sb_logical_row(d, j);
        if (j < d->colswithranges && sb_fixed(p, j)) {
          v[j] = kNone;
          continue;
        }
        r = std::fabs(sb_logical_coef(d, j) * sr->pi[i]) / sb_rowscale(p, i);
      }
      v[j] = r == 0.0 ? kNone : 1.0 / r;
    }
  }
  start_dj(p, e.get(), tc);
  double best = kNone, thbest = -1e75;
  bool lastbest = true;
  int st = sweep(c, DR, DI, &best, &thbest, &lastbest);
  if (st != 0) return st;
  if (best > 1.0 && best > 1e6 * DR) {
    st = sb_slack_basis(env, p, cstat, head);
    if (st != 0) return st;
    int32_t k = m;
    mem_array<int32_t> C(env, int64_t{nb} + 2 * int64_t{m} + 1);
    if (!C) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < m; ++i) C[i] = head[i];
    const genparams *g = env->gen;
    const double V = std::max({g->Simplex_Tolerances_Feasibility, g->Simplex_Tolerances_Optimality, DR, DI});
    st = splx_sb_factor_candidates(env, p, &k, C.get(), nullptr, nullptr, V, v.get(), v.get());
    if (st != 0) return st;
    for (int32_t i = 0; i < m; ++i) {
      head[i] = C[i];
      cstat[C[i]] = 1;
    }
    start_dj(p, e.get(), tc);
    st = sweep(c, DR, DI, &best, &thbest, &lastbest);
    if (st != 0) return st;
  }
  int32_t feas = 1;
  double inf = kNone;
  if (!lastbest) {
    st = evaluate(c, thbest, kByColumns, &feas, &inf);
    if (st != 0) return st;
  }
  solnrec *s = p->soln;
  if (s->list2.length <= 100) return 0;
  // Thinning: a bisection on the threshold over the listed positions for a shorter list.
  for (int32_t q = 0; q < m; ++q) v[nb + q] = kNone;
  double lo = kNone, hi = 0.0;
  for (int32_t t = 0; t < s->list2.length; ++t) {
    const int32_t q = s->list2.indices[t];
    const double ee = e[head[q]];
    v[nb + q] = ee == 0.0 ? kNone : 1.0 / std::fabs(ee);
    lo = std::min(lo, v[nb + q]);
    hi = std::max(hi, v[nb + q]);
  }
  hi += 1e-10;
  int32_t u = s->list2.length, D = 0;
  bool toofew = false;
  do {
    const double theta = std::sqrt(hi * lo);
    st = evaluate(c, theta, kByPositions, &feas, &inf);
    if (st != 0) return st;
    toofew = false;
    if (feas == 2) {
      best = 0.0;
      u = s->list2.length;
      hi = theta;
    } else if (inf <= 1.01 * best) {
      u = s->list2.length;
      hi = theta;
    } else {
      D = s->list2.length;
      lo = theta;
      toofew = true;
    }
  } while (hi / lo > 2 && D + 100 < u);
  if (toofew) return evaluate(c, hi, kByPositions, &feas, &inf);
  return 0;
}

}  // namespace

int splx_dual_superbasis(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  if (s == nullptr || !lpq_prob_has_dual_start(p)) return ZRVERR_INTERNAL_BASIS_GIVEUP;
  const int32_t savedfill = sb_fill_mode(p, -1);
  splx_drop_added_logicals(p);
  sb_fill_mode(p, 0);
  const genparams *g = env->gen;
  const double epsf = g->Simplex_Tolerances_Feasibility, epso = g->Simplex_Tolerances_Optimality;
  const bool primal = lpq_prob_has_primal_start(p) != 0;
  int status = 0;
  do {
    const int32_t nb = d->basecols, m = d->rows;
    const int64_t span = int64_t{nb} + m + 1;
    mem_array<int32_t> C(env, span + m), S(env, span), mark(env, span, true);
    mem_array<double> dist(env, span, true), rc(env, span, true), rowval(env, m + 1, true),
        rowdual(env, m + 1, true);
    if (!C || !S || !mark || !dist || !rc || !rowval || !rowdual) {
      status = ZRVERR_NO_MEMORY;
      break;
    }
    double DR = 0, DI = 0;
    splx_sb_dual_quality(p, &DR, &DI, tc);
    const double V = std::max({epsf, epso, DR, DI});
    splx_sb_start_gaps(p, rowval.get(), rowdual.get(), dist.get(), rc.get(), tc);
    for (int32_t j = 0; j < nb; ++j) cstat[j] = 0;
    const double tD = std::max(1e-10, std::min({DR, DI, epso, 1e-8}));
    double tP = std::max(1e-10, std::min(epsf, 1e-8));
    if (primal) {
      double R = 0, I = 0;
      status = splx_sb_primal_quality(env, p, &R, &I);
      if (status != 0) break;
      tP = std::max(1e-10, std::min({std::max(R, I), epsf, 1e-8}));
    }
    int32_t k = 0, q = 0;
    if (primal) {
      // the row priorities replace the row values in place
      sb_ratio_candidates(nb, m, tP, tD, dist.get(), rc.get(), rowval.get(), rowdual.get(), mark.get(), C.get(), &k,
                          S.get(), &q, rowval.get());
    } else {
      for (int32_t j = 0; j < nb; ++j)
        if (rc[j] < tD) S[q++] = j;
      for (int32_t j = 0; j < nb; ++j) dist[j] = 0.0;
      for (int32_t i = 0; i < m; ++i) rowval[i] = 0.0;
    }
    splx_charge(tc, 3 * int64_t{nb} + m);
    status = splx_sb_factor_candidates(env, p, &k, C.get(), &q, S.get(), V, rowval.get(), dist.get());
    if (status != 0) break;
    for (int32_t i = 0; i < m; ++i) {
      head[i] = C[i];
      cstat[C[i]] = 1;
    }
    status = dual_sweep(env, p, cstat, head, DR, DI);
  } while (false);
  if (status != 0) {
    prob_free_start(env, p);
    splx_indexlist_clear(&s->list2, tc);
    chan_printf(env, env->channels[CHAN_WARNING], "Dual superbasis not built.\n");
    sb_fill_mode(p, savedfill);
  }
  return status;
}
