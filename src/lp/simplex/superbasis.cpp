// Primal superbasis and the superbasis measures: a start point (primal values, with or without
// dual values) becomes a simplex start. One basic column per row is chosen among the columns whose
// start values lie well inside their bounds, by a conditioned selecting factorization; nonbasic
// columns that lie well inside their bounds keep their values as superbasics.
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
#include "core/util/sort.h"
#include "lp/lu/luselect.h"
#include "lp/lusolve/lusolve.h"
#include "lp/primal/primal.h"
#include "lp/simplex/sbinternal.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kNone = 1e75;
constexpr double kHuge = 1e17;

}  // namespace

// ---- column space helpers (shared with the dual superbasis) ------------------------------------

bool sb_fixed(const lpproblem *p, int32_t j) {
  const simplexwork *w = p->splx;
  return w != nullptr && w->marks != nullptr && j < p->lp->basecols && w->marks[j] == 2;
}

int32_t sb_logical_row(const lpdata *d, int32_t k) {
  return k < d->colswithranges ? d->matind[d->matbeg[k]] : d->slackrow[k - d->colswithranges];
}

double sb_logical_coef(const lpdata *d, int32_t k) {
  return k < d->colswithranges ? d->matval[d->matbeg[k]] : d->slackcoef[k - d->colswithranges];
}

double sb_colscale(const lpproblem *p, int32_t j) {
  return lpq_prob_is_scaled(p) && p->lp->colscale_inuse != nullptr ? p->lp->colscale_inuse[j] : 1.0;
}

double sb_rowscale(const lpproblem *p, int32_t i) {
  return lpq_prob_is_scaled(p) && p->lp->rowscale_inuse != nullptr ? p->lp->rowscale_inuse[i] : 1.0;
}

double sb_distance(double v, double l, double u) {
  if (l <= -kInf && u >= kInf) return kInf;
  return std::fabs(std::min(v - l, u - v));
}

// Start value of a column of [0, nb): x_j, or r_i of the logical's row.
double sb_start_value(const lpproblem *p, int32_t j) {
  const lpdata *d = p->lp;
  const startrec *st = p->start;
  if (j < d->cols) return st->x != nullptr ? st->x[j] : 0.0;
  return st->slack != nullptr ? st->slack[sb_logical_row(d, j)] : 0.0;
}

// Distance and reduced cost of one column in the internal scale (rc 0 without dual values).
void sb_column_gap(const lpproblem *p, int32_t j, double *dist, double *rc) {
  const lpdata *d = p->lp;
  const startrec *st = p->start;
  *dist = 0.0;
  *rc = 0.0;
  if (j >= d->basecols || sb_fixed(p, j)) return;
  const bool dual = st->dj != nullptr && st->pi != nullptr;
  const bool primal = st->x != nullptr && st->slack != nullptr;
  if (j < d->cols) {
    const double s = sb_colscale(p, j);
    if (primal) *dist = sb_distance(st->x[j], d->lb[j], d->ub[j]) / s;
    if (dual) *rc = std::fabs(st->dj[j]) * s;
    return;
  }
  const int32_t i = sb_logical_row(d, j);
  const double t = sb_rowscale(p, i);
  if (j < d->colswithranges) {
    if (primal) *dist = sb_distance(st->slack[i], d->lb[j], d->ub[j]) * t;
    if (dual) *rc = std::fabs(sb_logical_coef(d, j) * st->pi[i]) / t;
  } else {
    if (primal) *dist = std::fabs(st->slack[i]) * t;
    if (dual) *rc = std::fabs(st->pi[i]) / t;
  }
}

void sb_ratio_candidates(int32_t nb, int32_t m, double tP, double tD, double *dist, const double *rc,
                         const double *rowval, const double *rowdual, int32_t *mark, int32_t *C, int32_t *k, int32_t *S,
                         int32_t *q, double *rowprio) {
  for (int32_t j = 0; j < nb; ++j) {
    const double ratio = (dist[j] + tP) / (rc[j] + tD);
    const bool take = dist[j] > tP && ratio > 1.5;
    dist[j] = ratio;
    if (take) {
      C[(*k)++] = j;
      mark[j] = 1;
    }
  }
  for (int32_t j = 0; j < nb; ++j)
    if (mark[j] == 0 && dist[j] > 1.5) S[(*q)++] = j;
  for (int32_t i = 0; i < m; ++i) rowprio[i] = (rowval[i] + tP) / (rowdual[i] + tD);
}

int32_t sb_fill_mode(lpproblem *p, int32_t set) {
  if (p->factor == nullptr) return 0;
  return lusolve_with_variant(p->factor, [set](auto *f) {
    const int32_t old = f->fill_mode;
    if (set >= 0) f->fill_mode = set;
    return old;
  });
}

// ---- measures ----------------------------------------------------------------------------------

int splx_sb_primal_quality(localenv *env, lpproblem *p, double *residual, double *infeas) {
  const lpdata *d = p->lp;
  const startrec *st = p->start;
  const int32_t m = d->rows, n = d->cols;
  if (m < 0) return ZRVERR_NO_MEMORY;
  mem_array<double> w(env, std::max(m, 1));
  if (!w) return ZRVERR_NO_MEMORY;
  tickcounter *tc = tick_env_counter(env);
  int64_t work = 3 * int64_t{m};
  for (int32_t i = 0; i < m; ++i) {
    w[i] = d->rhs[i];
    if (d->sense[i] == 'L') w[i] -= st->slack[i];
    if (d->sense[i] == 'G') w[i] += st->slack[i];
  }
  double inf = 0.0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (sb_fixed(p, j)) continue;
    const double x = j < n ? st->x[j] : st->slack[sb_logical_row(d, j)];
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) w[d->matind[t]] -= x * d->matval[t];
    work += 2 * int64_t{d->matcnt[j]};
    if (x < d->lb[j])
      inf += d->lb[j] - x;
    else if (x > d->ub[j])
      inf += x - d->ub[j];
  }
  double res = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    res += std::fabs(w[i]);
    if (d->sense[i] != 'R' && d->sense[i] != 'E' && st->slack[i] < 0) inf -= st->slack[i];
  }
  splx_charge(tc, work + d->colswithranges);
  *residual = res;
  *infeas = inf;
  return 0;
}

void splx_sb_dual_quality(const lpproblem *p, double *residual, double *infeas, tickcounter *tc) {
  const lpdata *d = p->lp;
  const startrec *st = p->start;
  const int32_t n = d->cols;
  double res = 0.0, inf = 0.0;
  int64_t work = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (sb_fixed(p, j)) continue;
    double r = st->dj[j] - d->objsen * d->obj[j];
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) r += st->pi[d->matind[t]] * d->matval[t];
    work += 2 * int64_t{d->matcnt[j]};
    res += std::fabs(r);
  }
  auto add = [&inf](double dj, double l, double u) {
    const bool hasl = l > -kInf, hasu = u < kInf;
    if (hasl && hasu) return;
    if (hasl && dj < 0) inf -= dj;
    if (hasu && dj > 0) inf += dj;
    if (!hasl && !hasu) inf += std::fabs(dj);
  };
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (j < n) {
      add(st->dj[j], d->lb[j], d->ub[j]);
    } else {
      const int32_t i = sb_logical_row(d, j);
      add(-sb_logical_coef(d, j) * st->pi[i], d->lb[j], d->ub[j]);
    }
  }
  for (int32_t k = d->colswithranges; k < d->basecols; ++k) {
    const double dj = -sb_logical_coef(d, k) * st->pi[sb_logical_row(d, k)];
    if (dj < 0) inf -= dj;
  }
  splx_charge(tc, work + 2 * int64_t{d->basecols});
  *residual = res;
  *infeas = inf;
}

void splx_sb_start_gaps(const lpproblem *p, double *rowval, double *rowdual, double *coldist, double *colrc,
                        tickcounter *tc) {
  const lpdata *d = p->lp;
  const startrec *st = p->start;
  for (int32_t i = 0; i < d->rows; ++i) {
    const double t = sb_rowscale(p, i);
    rowval[i] = st->slack != nullptr ? std::fabs(st->slack[i]) * t : 0.0;
    rowdual[i] = st->pi != nullptr ? std::fabs(st->pi[i]) / t : 0.0;
  }
  for (int32_t j = 0; j < d->basecols; ++j) sb_column_gap(p, j, &coldist[j], &colrc[j]);
  splx_charge(tc, 2 * int64_t{d->rows} + 3 * int64_t{d->basecols});
}

void splx_sb_gap_ratios(const lpproblem *p, double *ratio, tickcounter *tc) {
  const lpdata *d = p->lp;
  for (int32_t j = 0; j < d->basecols; ++j) {
    double dist, rc;
    sb_column_gap(p, j, &dist, &rc);
    if (sb_fixed(p, j) || dist == 0.0)
      ratio[j] = 0.0;
    else
      ratio[j] = rc == 0.0 ? kNone : dist / rc;
  }
  splx_charge(tc, 3 * int64_t{d->basecols});
}

int splx_sb_factor_candidates(localenv *env, lpproblem *p, int32_t *count, int32_t *cand, int32_t *scount,
                              int32_t *second, double V, const double *rowprio, const double *colprio) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const int32_t m = d->rows, nb = d->basecols, n = d->cols, ns = d->colswithranges;
  const int64_t span = int64_t{nb} + 2 * int64_t{m} + 1;
  tickcounter *tc = tick_env_counter(env);
  mem_array<double> weight(env, span), h(env, std::max(m, 1));
  mem_array<int32_t> pos(env, span);
  if (!weight || !h || !pos) return ZRVERR_NO_MEMORY;
  for (int64_t j = 0; j < span; ++j) weight[j] = 1.0;
  int32_t *cstat = s->cstat;
  for (int32_t j = 0; j < nb; ++j) {
    if (cstat[j] != 1) continue;
    if (j >= ns)
      cstat[j] = 0;
    else if (d->lb[j] <= -kInf)
      cstat[j] = d->ub[j] >= kInf ? 3 : 2;
    else if (d->ub[j] >= kInf)
      cstat[j] = 0;
  }
  const double L = std::max(1e8, 1e10 / std::max(V, 1e-6));
  double mu = 0.01, tau = 1e-4;
  int first = 1;
  int32_t k = *count, q = scount != nullptr ? *scount : 0;
  splx_charge(tc, span + nb);
  for (;;) {
    for (int64_t j = 0; j < span; ++j) pos[j] = -1;
    for (int32_t t = 0; t < k; ++t) pos[cand[t]] = t;
    int32_t kept = 0;
    for (int32_t t = 0; t < q; ++t) {
      const int32_t j = second[t];
      if (pos[j] != -1) continue;
      pos[j] = -2;
      second[kept++] = j;
    }
    q = kept;
    splx_charge(tc, span + k + q);
    const bool emptypass = k == 0;
    int32_t pivots = 0;
    int st = lu_select_basis_dispatch(env, p, &k, cand, &q, q > 0 ? second : nullptr, 1.5, tau, 0, nullptr, nullptr,
                                      weight.get(), &pivots, rowprio, colprio, &mu, 0, nullptr, first);
    if (st != 0) return st;
    for (int32_t i = 0; i < m; ++i) s->head[i] = cand[i];
    int32_t Q = 0;
    for (int32_t i = 0; i < m; ++i) Q += cand[i] < n ? 1 : 0;
    double kappa = 0.0;
    st = lusolve_condition_any(env, p, &kappa, 1e16);
    if (st != 0) return st;
    if (kappa <= L || (first && emptypass) || (!first && Q == 0)) break;
    // Repair: the structural columns of the heaviest positions leave, at most a tenth per pass.
    const int32_t keep = std::max(0, static_cast<int32_t>(std::floor(0.9 * Q)));
    for (int32_t i = 0; i < m; ++i) {
      const int32_t j = cand[i];
      const double e = j < n ? d->matcnt[j] : 1.0;
      h[i] = weight[j] + 1e-13 * e;
    }
    const int32_t t = p->factor != nullptr ? lusolve_with_variant(p->factor, [](auto *f) { return lusolve_singleton_end(f); }) : 0;
    for (int32_t i = 0; i < std::min(t, m); ++i) h[i] = -h[i];
    sort_double_desc_with_int(m, h.get(), cand, tc);
    for (int32_t i = 0; i < m && h[i] > 0 && Q > keep; ++i)
      if (cand[i] < n && weight[cand[i]] < kNone) {
        weight[cand[i]] = kNone;
        --Q;
      }
    for (int32_t i = m - 1; i >= 0 && h[i] < 0 && Q > keep; --i)
      if (cand[i] < n && weight[cand[i]] < kNone) {
        weight[cand[i]] = kNone;
        --Q;
      }
    int32_t kk = 0;
    for (int32_t i = 0; i < m; ++i)
      if (cand[i] >= n || weight[cand[i]] < kNone) cand[kk++] = cand[i];
    k = kk;
    splx_charge(tc, 4 * int64_t{m});
    tau = std::max(0.01, 10 * tau);
    mu = std::max(0.4, 1.5 * mu);
    q = 0;
    first = 0;
  }
  *count = k;
  if (scount != nullptr) *scount = q;
  return 0;
}

int splx_sb_primal_evaluate(localenv *env, lpproblem *p, double theta, const double *v, int32_t *feas,
                            double *infeas) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const startrec *st = p->start;
  const int32_t n = d->cols, ns = d->colswithranges, nb = d->basecols, m = d->rows;
  tickcounter *tc = tick_env_counter(env);
  const genparams *g = env->gen;
  const double epsp = p->primal != nullptr ? p->primal->feastol : g->Simplex_Tolerances_Feasibility;
  const double epsf = g->Simplex_Tolerances_Feasibility;
  *infeas = kNone;
  int32_t *cstat = s->cstat;
  for (int32_t j = 0; j < nb; ++j) {
    if (cstat[j] == 1) continue;
    if (sb_fixed(p, j)) {
      cstat[j] = 0;
      continue;
    }
    const double x = sb_start_value(p, j);
    if (j >= ns) {
      cstat[j] = v[j] > theta && x > epsp ? 3 : 0;
      continue;
    }
    const double l = d->lb[j], u = d->ub[j];
    const bool hasl = l > -kInf, hasu = u < kInf;
    const double tl = hasl ? x - l : std::fabs(x), tu = hasu ? u - x : std::fabs(x);
    const double gap = tu > tl ? tl : tu;
    if ((!hasl && !hasu) || (v[j] > theta && gap > epsp))
      cstat[j] = 3;
    else if (!hasu)
      cstat[j] = 0;
    else if (hasl && u - x > x - l)
      cstat[j] = 0;
    else
      cstat[j] = 2;
  }
  splx_indexlist_clear(&s->list1, tc);
  for (int32_t j = 0; j < nb; ++j) {
    if (cstat[j] != 3) continue;
    int rc = 0;
    if (j < n) {
      const double x = st->x[j];
      const double l = d->lb[j], u = d->ub[j];
      if (l <= -kInf && u >= kInf && std::fabs(x) <= epsf) continue;
      if (std::fabs(x) > kHuge) {
        if (l >= 0)
          cstat[j] = 0;
        else if (u <= 0)
          cstat[j] = 2;
        else
          rc = splx_indexlist_set(env, &s->list1, j, 0.0);
      } else {
        rc = splx_indexlist_set(env, &s->list1, j, x);
      }
    } else {
      const double r = st->slack[sb_logical_row(d, j)];
      if (std::fabs(r) <= kHuge) rc = splx_indexlist_set(env, &s->list1, j, r);
    }
    if (rc != 0) return rc;
  }
  splx_charge(tc, 4 * int64_t{nb});
  primal_basic_rhs(p, s->value, tc);
  const int fs = splx_factor_ops()->ftran(env, p, s->value, tc);
  if (fs != 0) return fs;
  *feas = primal_basic_feasible(p, tc, epsp) ? 2 : 1;
  *infeas = primal_current_objective(p, 1, 1, tc);
  (void)m;
  return 0;
}

// ---- primal superbasis -------------------------------------------------------------------------

namespace {

// The sweep over thresholds: evaluations from theta down by factors of ten.
int primal_sweep(localenv *env, lpproblem *p, double start, const double *v, double R, double I, double *best,
                 double *thbest, bool *lastbest) {
  double theta = start;
  *best = kNone;
  for (;;) {
    int32_t feas = 1;
    double inf = kNone;
    const int st = splx_sb_primal_evaluate(env, p, theta, v, &feas, &inf);
    if (st != 0) return st;
    *lastbest = inf < *best;
    if (*lastbest) {
      *best = inf;
      *thbest = theta;
    }
    theta /= 10;
    if (!(feas == 1 && (inf > R || inf > I) && inf > 0.001 && theta > 1e-6)) break;
  }
  return 0;
}

}  // namespace

int sb_slack_basis(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head) {
  lpdata *d = p->lp;
  const int32_t m = d->rows, ns = d->colswithranges, nb = d->basecols;
  for (int32_t j = 0; j < nb; ++j) cstat[j] = 0;
  splx_drop_added_logicals(p);
  int32_t next = ns;
  for (int32_t i = 0; i < m; ++i) {
    if (d->sense[i] == 'L' || d->sense[i] == 'G') {
      head[i] = next++;
    } else {
      head[i] = aggr_append_slack_column(p, i);
      if (head[i] < 0) return ZRVERR_NO_MEMORY;
    }
  }
  for (int32_t i = 0; i < m; ++i) p->soln->head[i] = head[i];
  simplexwork *w = p->splx;
  const int st = splx_factor_ops()->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
  if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  for (int32_t i = 0; i < m; ++i) {
    head[i] = p->soln->head[i];
    cstat[head[i]] = 1;
  }
  splx_charge(tick_env_counter(env), 3 * int64_t{m} + nb);
  return 0;
}

int splx_primal_superbasis_run(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head, sbstats *stats) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  if (s == nullptr || p->start == nullptr || p->start->x == nullptr || p->start->slack == nullptr)
    return ZRVERR_INTERNAL_BASIS_GIVEUP;
  const int32_t savedfill = sb_fill_mode(p, 0);
  const genparams *g = env->gen;
  const double epsf = g->Simplex_Tolerances_Feasibility, epso = g->Simplex_Tolerances_Optimality;
  const bool dual = lpq_prob_has_dual_start(p) != 0;
  int status = 0;
  do {
    const int64_t span = int64_t{d->basecols} + d->rows;
    mem_array<int32_t> C(env, span + 1), S(env, span + 1);
    mem_array<double> dist(env, span + 1), rc(env, span + 1), rowval(env, d->rows + 1), rowdual(env, d->rows + 1),
        v(env, span + 1);
    if (!C || !S || !dist || !rc || !rowval || !rowdual || !v) {
      status = ZRVERR_NO_MEMORY;
      break;
    }
    double R = 0, I = 0;
    status = splx_sb_primal_quality(env, p, &R, &I);
    if (status != 0) break;
    const double V = std::max({epsf, epso, R, I});
    splx_drop_added_logicals(p);
    const int32_t nb = d->basecols, m = d->rows;
    splx_sb_start_gaps(p, rowval.get(), rowdual.get(), dist.get(), rc.get(), tc);
    const double tP = std::max(1e-10, std::min({R, I, epsf, 1e-8}));
    double tD = std::max(1e-10, std::min(epso, 1e-8));
    if (dual) {
      double DR = 0, DI = 0;
      splx_sb_dual_quality(p, &DR, &DI, tc);
      tD = std::max(1e-10, std::min({std::max(DR, DI), epso, 1e-8}));
    }
    for (int32_t j = 0; j < nb; ++j) cstat[j] = 0;
    int32_t k = 0, q = 0;
    mem_array<double> rowprio(env, m + 1);
    if (!rowprio) {
      status = ZRVERR_NO_MEMORY;
      break;
    }
    if (dual) {
      mem_array<int32_t> mark(env, nb + 1, true);
      if (!mark) {
        status = ZRVERR_NO_MEMORY;
        break;
      }
      sb_ratio_candidates(nb, m, tP, tD, dist.get(), rc.get(), rowval.get(), rowdual.get(), mark.get(), C.get(), &k,
                          S.get(), &q, rowprio.get());
    } else {
      for (int32_t j = 0; j < nb; ++j)
        if (dist[j] > tP) C[k++] = j;
      for (int32_t i = 0; i < m; ++i) rowprio[i] = rowval[i];
    }
    splx_charge(tc, 3 * int64_t{nb} + m);
    if (stats != nullptr) {
      stats->candidates = k;
      stats->secondary = q;
    }
    status = splx_sb_factor_candidates(env, p, &k, C.get(), &q, S.get(), V, rowprio.get(), dist.get());
    if (status != 0) break;
    for (int32_t i = 0; i < m; ++i) {
      head[i] = C[i];
      cstat[C[i]] = 1;
    }
    if (dual) {
      splx_sb_gap_ratios(p, v.get(), tc);
    } else {
      for (int32_t j = 0; j < nb; ++j) {
        double dd, r0;
        sb_column_gap(p, j, &dd, &r0);
        if (j < d->cols && d->lb[j] <= -kInf && d->ub[j] >= kInf && !sb_fixed(p, j)) dd = std::fabs(p->start->x[j]);
        v[j] = dd;
      }
    }
    const double start = dual ? 100.0 : 1e-4;
    double best = kNone, thbest = start;
    bool lastbest = true;
    status = primal_sweep(env, p, start, v.get(), R, I, &best, &thbest, &lastbest);
    if (status != 0) break;
    if (best > 1.0 && best > 1e6 * R) {
      if (stats != nullptr) stats->slackfallback = 1;
      status = sb_slack_basis(env, p, cstat, head);
      if (status != 0) break;
      status = primal_sweep(env, p, start, v.get(), R, I, &best, &thbest, &lastbest);
      if (status != 0) break;
    }
    if (!lastbest) {
      int32_t feas = 1;
      double inf = kNone;
      if (splx_sb_primal_evaluate(env, p, thbest, v.get(), &feas, &inf) != 0) {
        status = ZRVERR_INTERNAL_BASIS_GIVEUP;
        break;
      }
    }
    if (s->list1.length > 0 && p->primal != nullptr) splx_primal_shift_superbasics(&p->primal->pert, p, tc);
  } while (false);
  if (status != 0) {
    prob_free_start(env, p);
    splx_indexlist_clear(&s->list1, tc);
    chan_printf(env, env->channels[CHAN_WARNING], "Primal superbasis not built.\n");
    sb_fill_mode(p, savedfill);
  }
  return status;
}

int splx_primal_superbasis(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head) {
  return splx_primal_superbasis_run(env, p, cstat, head, nullptr);
}
