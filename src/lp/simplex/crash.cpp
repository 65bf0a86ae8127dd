// Crash bases: from the slack basis, structural columns are added in the crash order by a
// triangular fill that keeps every new pivot clear of the rows already covered; the result is
// accepted only when it factors with a moderate pivot ratio and condition.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/util/sort.h"
#include "lp/factor/factor.h"
#include "lp/lu/luentry.h"
#include "lp/lusolve/lusolve.h"
#include "lp/simplex/crash.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kFirstPass = 0.99;
constexpr double kTiny = 1e-10;
constexpr double kLogicalPivot = 1e75;
constexpr double kMaxPivotRatio = 1000;
constexpr double kMaxCondition = 1e10;

bool fixed_column(const lpproblem *p, int32_t j) {
  const simplexwork *w = p->splx;
  return w != nullptr && w->marks != nullptr && j < p->lp->basecols && w->marks[j] == 2;
}

int32_t logical_row(const lpdata *d, int32_t j) {
  return j < d->colswithranges ? d->matind[d->matbeg[j]] : d->slackrow[j - d->colswithranges];
}

// Class and penalty of a structural or range column by its bounds.
int bound_class(double l, double u, double *penalty) {
  const bool lf = l > -kInf, uf = u < kInf;
  if (!lf && !uf) {
    *penalty = 0;
    return 0;
  }
  if (lf && uf) {
    *penalty = l - u;
    return 3;
  }
  if (lf) {
    *penalty = l;
    return l < 0 ? 1 : 2;
  }
  *penalty = -u;
  return u > 0 ? 1 : 2;
}

// Basis of the slack columns; every other column at the status the caller gives.
void slack_start(lpproblem *p, int32_t *cstat, int32_t *head, int32_t *k, crashrowrec *rows, double s) {
  const lpdata *d = p->lp;
  for (int32_t i = 0; i < d->rows; ++i) rows[i] = crashrowrec{0.0, 0, 0};
  *k = 0;
  for (int32_t j = d->colswithranges; j < d->basecols; ++j) {
    const int32_t i = d->slackrow[j - d->colswithranges];
    cstat[j] = 1;
    head[(*k)++] = j;
    rows[i] = crashrowrec{s, 1, 1};
  }
}

// Appended logicals for the rows still uncovered, while the logical count stays below m.
void cover_with_logicals(lpproblem *p, int32_t *cstat, int32_t *head, int32_t *k, crashrowrec *rows) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows;
  splx_drop_added_logicals(p);
  for (int32_t i = 0; i < m && *k < m && d->curcols - d->colswithranges < m; ++i) {
    if (rows[i].covered) continue;
    const int32_t j = aggr_append_slack_column(p, i);
    if (j < 0) break;
    cstat[j] = 1;
    head[(*k)++] = j;
    rows[i] = crashrowrec{kLogicalPivot, 1, 1};
  }
}

// Factors the crash basis; 0 when it factors with a moderate pivot ratio and condition.
int check_factor(localenv *env, lpproblem *p, bool condition) {
  simplexwork *w = p->splx;
  double ratio = 0;
  int st = splx_factor_ops()->factor(env, p, &w->markowitz, 0, &ratio, w->tol2);
  if (st == 0 && ratio > kMaxPivotRatio) st = ZRVERR_INTERNAL_BASIS_GIVEUP;
  if (st == 0 && condition) {
    double kappa = -1;
    st = lpq_basis_condition_estimate(env, p, &kappa);
    if (st == 0 && kappa > kMaxCondition) st = ZRVERR_INTERNAL_BASIS_GIVEUP;
  }
  if (st != 0) factor_discard_any(env, p);
  return st;
}

}  // namespace

void splx_dual_bound_status(const lpdata *d, int32_t j, int32_t *cstat, const double *dj) {
  const double l = d->lb[j], u = d->ub[j];
  if (!(l > -kInf))
    cstat[j] = u < kInf ? 2 : 3;
  else if (!(u < kInf))
    cstat[j] = 0;
  else
    cstat[j] = dj[j] < 0 ? 2 : 0;
}

int splx_crash_order(localenv *env, const lpproblem *p, int32_t *cand, int32_t count, int kind) {
  const lpdata *d = p->lp;
  const int32_t n = d->cols, ns = d->colswithranges, nb = d->basecols;
  tickcounter *tc = tick_env_counter(env);
  // per column: penalty and class; per class a list, its keys and an index
  mem_array<double> pen(env, std::max(nb, 1), true), keys(env, std::max(count, 1));
  mem_array<int32_t> cls(env, std::max(nb, 1)), lists(env, std::max(count, 1)), idx(env, std::max(count, 1));
  if (!pen || !keys || !cls || !lists || !idx) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < nb; ++j) cls[j] = 2;
  int64_t longcut = int64_t{d->rows} + 1;
  if (kind == CRASH_PRIMAL && n >= 1) {
    int64_t sum = 0;
    for (int32_t j = 0; j < n; ++j)
      if (d->ub[j] - d->lb[j] > kTiny) sum += d->matcnt[j];
    longcut = 32 * sum / n;
  }
  const int setting = env->gen->Simplex_Crash;
  const bool objective = kind != CRASH_DUAL && setting != 0 && setting != 3;
  double cmax = 0;
  for (int32_t t = 0; t < count; ++t) {
    const int32_t j = cand[t];
    if (j >= ns) continue;
    cls[j] = bound_class(d->lb[j], d->ub[j], &pen[j]);
    if (kind == CRASH_DUAL) pen[j] += d->matcnt[j];
    if (kind == CRASH_PRIMAL && j < n && d->matcnt[j] > longcut) {
      cls[j] = 3;
      pen[j] = 0;
    }
    cmax = std::max(cmax, std::fabs(d->obj[j]));
  }
  if (objective && cmax > kTiny) {
    const double f = (setting == 1 || setting == 4 ? 1.0 : -1.0) * d->objsen / (100 * cmax);
    for (int32_t t = 0; t < count; ++t)
      if (cand[t] < ns) pen[cand[t]] += f * d->obj[cand[t]];
  }
  // the lists of classes 0, 1, 2, 3 one after the other, then the logicals
  int32_t starts[5] = {0, 0, 0, 0, 0};
  for (int32_t t = 0; t < count; ++t)
    if (cand[t] < ns) ++starts[cls[cand[t]] + 1];
  for (int c = 1; c < 5; ++c) starts[c] += starts[c - 1];
  int32_t fill[4] = {starts[0], starts[1], starts[2], starts[3]};
  int32_t nslack = 0;
  for (int32_t t = 0; t < count; ++t) {
    const int32_t j = cand[t];
    if (j < ns) lists[fill[cls[j]]++] = j;
  }
  for (int32_t t = 0; t < count; ++t)
    if (cand[t] >= ns) lists[starts[4] + nslack++] = cand[t];
  int32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const int32_t len = starts[c + 1] - starts[c];
    for (int32_t t = 0; t < len; ++t) {
      keys[t] = pen[lists[starts[c] + t]];
      idx[t] = t;
    }
    sort_index_by_double(len, keys.get(), idx.get(), tc);
    for (int32_t t = 0; t < len; ++t) cand[out++] = lists[starts[c] + idx[t]];
    if (c == 2)
      for (int32_t t = 0; t < nslack; ++t) cand[out++] = lists[starts[4] + t];
  }
  splx_charge(tc, 3 * int64_t{count});
  return 0;
}

void splx_crash_fill(const lpproblem *p, int32_t *cstat, int32_t *head, int32_t *k, const int32_t *cand, int32_t count,
                     crashrowrec *rows, const int32_t *mark, tickcounter *tc) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows, ns = d->colswithranges;
  int64_t work = 0;
  for (int32_t t = 0; t < count && *k < m; ++t) {
    const int32_t j = cand[t];
    if (cstat[j] == 1 || fixed_column(p, j) || (mark != nullptr && mark[j] != 0)) continue;
    if (j >= ns) {
      const int32_t i = logical_row(d, j);
      if (rows[i].covered) continue;
      cstat[j] = 1;
      head[(*k)++] = j;
      rows[i].covered = 1;
      rows[i].threshold = 0.01 * kLogicalPivot;
      ++rows[i].count;
      continue;
    }
    columnview col;
    splx_matrix_column(p, j, &col);
    work += 2 * int64_t{col.length};
    int32_t pivot = -1;
    double best = kFirstPass;
    for (int32_t e = 0; e < col.length; ++e) {
      const crashrowrec &r = rows[col.row[e]];
      if (r.count == 0 && !r.covered && std::fabs(col.value[e]) > best) {
        best = std::fabs(col.value[e]);
        pivot = e;
      }
    }
    if (pivot < 0) {
      best = kTiny;
      bool rejected = false;
      for (int32_t e = 0; e < col.length && !rejected; ++e) {
        const crashrowrec &r = rows[col.row[e]];
        const double a = std::fabs(col.value[e]);
        if (r.covered) {
          rejected = a > r.threshold;
        } else if (a > best) {
          best = a;
          pivot = e;
        }
      }
      if (rejected) continue;
    }
    if (pivot < 0) continue;
    cstat[j] = 1;
    head[(*k)++] = j;
    crashrowrec &pr = rows[col.row[pivot]];
    pr.covered = 1;
    pr.threshold = 0.01 * best;
    for (int32_t e = 0; e < col.length; ++e) ++rows[col.row[e]].count;
  }
  splx_charge(tc, work + count);
}

int splx_primal_crash(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows, ns = d->colswithranges, nb = d->basecols;
  tickcounter *tc = tick_env_counter(env);
  mem_array<int32_t> cand(env, std::max(nb, m)), mark(env, std::max(nb, 1)), posmark(env, std::max(m, 1)),
      rowmark(env, std::max(m, 1));
  mem_array<crashrowrec> rows(env, std::max(m, 1));
  if (!cand || !mark || !posmark || !rowmark || !rows) return ZRVERR_NO_MEMORY;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const double s = attempt == 0 ? kLogicalPivot : 0.01;
    for (int32_t j = 0; j < ns; ++j) splx_default_bound_status(d, j, cstat);
    for (int32_t j = ns; j < d->curcols; ++j) cstat[j] = 0;
    int32_t k = 0;
    for (int32_t i = 0; i < m; ++i) rows[i] = crashrowrec{0.0, 0, 0};
    if (env->gen->Simplex_Crash <= 1) slack_start(p, cstat, head, &k, rows.get(), s);
    for (int32_t j = 0; j < nb; ++j) mark[j] = 0;
    for (int32_t j = 0; j < nb; ++j) cand[j] = j;
    if (k < m) {
      const int st = splx_crash_order(env, p, cand.get(), nb, CRASH_PRIMAL);
      if (st != 0) return st;
      splx_crash_fill(p, cstat, head, &k, cand.get(), nb, rows.get(), mark.get(), tc);
    }
    if (attempt == 0 && 7 * int64_t{m} >= 10 * int64_t{k} && k > 0) {
      simplexwork *w = p->splx;
      const int st = lu_factor_driver(env, p, k, head, posmark.get(), rowmark.get(), w->markowitz, w->tol2, nullptr);
      if (st == 0 || st == ZRVERR_INTERNAL_FACTOR_REPAIRED) {
        for (int32_t i = 0; i < m; ++i) rows[i] = crashrowrec{s, 0, rowmark[i] != 0 ? 1 : 0};
        int32_t kept = 0;
        for (int32_t q = 0; q < k; ++q) {
          const int32_t j = head[q];
          if (posmark[q] == 0) {
            if (j < ns)
              splx_default_bound_status(d, j, cstat);
            else
              cstat[j] = 0;
            if (j < nb) mark[j] = 1;
            continue;
          }
          head[kept++] = j;
          if (j >= ns) {
            rows[logical_row(d, j)].count += 1;
          } else {
            columnview col;
            splx_matrix_column(p, j, &col);
            for (int32_t e = 0; e < col.length; ++e) ++rows[col.row[e]].count;
          }
        }
        k = kept;
        splx_crash_fill(p, cstat, head, &k, cand.get(), nb, rows.get(), mark.get(), tc);
      }
    }
    cover_with_logicals(p, cstat, head, &k, rows.get());
    if (k < m) {
      factor_discard_any(env, p);
      continue;
    }
    for (int32_t i = 0; i < m; ++i) p->soln->head[i] = head[i];
    double ratio = 0;
    simplexwork *w = p->splx;
    int st = splx_factor_ops()->factor(env, p, &w->markowitz, 0, &ratio, w->tol2);
    if (st != 0 || ratio > kMaxPivotRatio) {
      factor_discard_any(env, p);
      continue;
    }
    double kappa = -1;
    st = lpq_basis_condition_estimate(env, p, &kappa);
    if (st != 0 || kappa > kMaxCondition) {
      factor_discard_any(env, p);
      return ZRVERR_INTERNAL_BASIS_GIVEUP;
    }
    return 0;
  }
  return ZRVERR_INTERNAL_BASIS_GIVEUP;
}

int splx_dual_crash(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows, ns = d->colswithranges, nb = d->basecols;
  tickcounter *tc = tick_env_counter(env);
  mem_array<int32_t> cand(env, std::max(nb, m)), mark(env, std::max(nb, 1));
  mem_array<crashrowrec> rows(env, std::max(m, 1));
  if (!cand || !mark || !rows) return ZRVERR_NO_MEMORY;
  double *dj = p->soln->dj;
  int32_t k = 0;
  for (int32_t j = 0; j < ns; ++j) cstat[j] = 0;
  for (int32_t j = ns; j < d->curcols; ++j) cstat[j] = 0;
  if (env->gen->Simplex_Crash <= 1) slack_start(p, cstat, head, &k, rows.get(), kLogicalPivot);
  for (int32_t j = 0; j < ns; ++j) dj[j] = d->objsen * d->obj[j];
  // Set-partitioning rows would be treated here first; the fill alone places their columns.
  for (int32_t j = 0; j < ns; ++j)
    if (cstat[j] != 1) splx_dual_bound_status(d, j, cstat, dj);
  for (int32_t j = 0; j < nb; ++j) mark[j] = j < ns && std::fabs(dj[j]) > kTiny ? 1 : 0;
  if (k < m) {
    for (int32_t j = 0; j < nb; ++j) cand[j] = j;
    const int st = splx_crash_order(env, p, cand.get(), nb, CRASH_DUAL);
    if (st != 0) return st;
    splx_crash_fill(p, cstat, head, &k, cand.get(), nb, rows.get(), mark.get(), tc);
  }
  cover_with_logicals(p, cstat, head, &k, rows.get());
  splx_charge(tc, 4 * int64_t{nb});
  if (k < m) return ZRVERR_INTERNAL_BASIS_GIVEUP;
  for (int32_t i = 0; i < m; ++i) p->soln->head[i] = head[i];
  return check_factor(env, p, true) == 0 ? 0 : ZRVERR_INTERNAL_BASIS_GIVEUP;
}
