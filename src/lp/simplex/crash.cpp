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

// Set-partitioning rows of the dual crash: 'E' rows with at least one entry, every entry in the
// matrix columns equal to 1. Each row that shares no column with a row treated before it gets one
// basic column; its dual y, taken off the reduced costs of the row's columns, leaves them dual
// feasible as far as the row's columns allow, and boxed columns flip towards the right-hand side.
class setpartition {
 public:
  setpartition(localenv *env, lpproblem *p, int32_t *cstat, double *dj)
      : env_(env), p_(p), d_(p->lp), cstat_(cstat), dj_(dj), tc_(tick_env_counter(env)),
        eo_(env->gen->Simplex_Tolerances_Optimality), ef_(env->gen->Simplex_Tolerances_Feasibility), start_(env),
        order_(env), cols_(env), used_(env), list_(env), flipped_(env), key_(env), pos_(env) {}

  // Lists the rows and their columns; 0 or 1001.
  int find() {
    const int32_t m = d_->rows, ns = d_->colswithranges;
    mem_array<int32_t> len(env_, std::max(m, 1), true), ok(env_, std::max(m, 1));
    if (!len || !ok) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < m; ++i) ok[i] = d_->sense[i] == 'E' ? 1 : 0;
    int64_t work = m;
    for (int32_t j = 0; j < ns; ++j) {
      columnview col;
      splx_matrix_column(p_, j, &col);
      work += col.length;
      for (int32_t e = 0; e < col.length; ++e) {
        const int32_t i = col.row[e];
        if (ok[i] == 0) continue;
        if (std::fabs(col.value[e] - 1.0) <= kTiny)
          ++len[i];
        else
          ok[i] = 0;
      }
    }
    if (start_.resize(int64_t{m} + 1) != 0) return ZRVERR_NO_MEMORY;
    int64_t nz = 0;
    count_ = 0;
    for (int32_t i = 0; i < m; ++i) {
      start_[i] = nz;
      if (ok[i] != 0 && len[i] > 0) {
        nz += len[i];
        ++count_;
      }
    }
    start_[m] = nz;
    if (count_ == 0) return 0;
    const int32_t big = std::max({ns, m, 1});
    if (cols_.resize(std::max<int64_t>(nz, 1)) != 0 || order_.resize(count_) != 0 || used_.resize(big) != 0 ||
        key_.resize(big) != 0 || pos_.resize(big) != 0 || list_.resize(big) != 0 || flipped_.resize(big) != 0)
      return ZRVERR_NO_MEMORY;
    for (int32_t j = 0; j < ns; ++j) used_[j] = 0;
    mem_array<int64_t> fill(env_, std::max(m, 1));
    if (!fill) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < m; ++i) fill[i] = start_[i];
    for (int32_t j = 0; j < ns; ++j) {
      columnview col;
      splx_matrix_column(p_, j, &col);
      for (int32_t e = 0; e < col.length; ++e) {
        const int32_t i = col.row[e];
        if (fill[i] < start_[i + 1]) cols_[fill[i]++] = j;
      }
    }
    splx_charge(tc_, 2 * work);
    return 0;
  }

  int32_t count() const { return count_; }

  // Treats the rows by increasing length (lower index on ties); the chosen columns are appended
  // to the head.
  void treat(int32_t *head, int32_t *k, crashrowrec *rows) {
    const int32_t m = d_->rows;
    int32_t t = 0;
    for (int32_t i = 0; i < m; ++i)
      if (start_[i + 1] > start_[i]) order_[t++] = (start_[i + 1] - start_[i]) * int64_t{m} + i;
    sort_long(count_, order_.get(), tc_);
    int64_t work = 0;
    for (int32_t r = 0; r < count_; ++r) {
      const int32_t i = static_cast<int32_t>(order_[r] % m);
      const int32_t *c = cols_.get() + start_[i];
      const int32_t n = static_cast<int32_t>(start_[i + 1] - start_[i]);
      work += 4 * int64_t{n};
      bool taken = false;
      for (int32_t e = 0; e < n && !taken; ++e) taken = used_[c[e]] != 0;
      if (taken) continue;
      const int32_t kc = choose(c, n, d_->rhs[i]);
      if (kc < 0) continue;
      const double y = dj_[kc];
      for (int32_t e = 0; e < n; ++e) {
        dj_[c[e]] -= y;
        used_[c[e]] = 1;
      }
      cstat_[kc] = 1;
      head[(*k)++] = kc;
      rows[i] = crashrowrec{1.0, n, 1};
    }
    splx_charge(tc_, work);
  }

  // The columns of the treated rows stay out of the fill.
  bool used(int32_t j) const { return count_ > 0 && used_[j] != 0; }

 private:
  double range(int32_t j) const { return d_->ub[j] - d_->lb[j]; }
  int32_t nonzeros(int32_t j) const { return d_->matcnt[j]; }

  // The basic column of one row, or -1 when the row is passed over.
  int32_t choose(const int32_t *c, int32_t n, double b) {
    double a = 0.0;
    bool feasible = true, low = false, up = false;
    for (int32_t e = 0; e < n; ++e) {
      const int32_t j = c[e];
      if (cstat_[j] == 0) {
        a += d_->lb[j];
        low = true;
        feasible = feasible && dj_[j] >= -eo_;
      } else if (cstat_[j] == 2) {
        a += d_->ub[j];
        up = true;
        feasible = feasible && dj_[j] <= eo_;
      }
    }
    if (feasible) {
      if (std::fabs(a - b) <= ef_) {
        int32_t best = -1;
        for (int32_t e = 0; e < n; ++e) {
          const int32_t j = c[e];
          if ((cstat_[j] == 1 || cstat_[j] == 3) && (best < 0 || std::fabs(dj_[j]) < std::fabs(dj_[best]))) best = j;
        }
        return best;
      }
      return flip_towards(c, n, a, b);
    }
    if (low && up) return balance(c, n);
    return fewest(c, n, low, up);
  }

  // Flips boxed columns, cheapest reduced cost first, until the activity reaches b; the column
  // whose flip would reach it becomes basic, or a sparser column of the same reduced cost flipped
  // before it with at least its range.
  int32_t flip_towards(const int32_t *c, int32_t n, double a, double b) {
    const bool rising = a < b;
    const int32_t from = rising ? 0 : 2, to = rising ? 2 : 0;
    int32_t g = 0;
    for (int32_t e = 0; e < n; ++e) {
      const int32_t j = c[e];
      if (cstat_[j] != from) continue;
      key_[g] = rising ? dj_[j] : -dj_[j];
      pos_[g] = e;
      list_[g++] = j;
    }
    sort_double_pair_with_int(g, key_.get(), pos_.get(), list_.get(), tc_);
    double need = std::fabs(b - a);
    int32_t reach = -1, nflip = 0;
    for (int32_t t = 0; t < g; ++t) {
      const int32_t j = list_[t];
      if (range(j) >= need - ef_) {
        reach = j;
        break;
      }
      cstat_[j] = to;
      need -= range(j);
      flipped_[nflip++] = j;
    }
    if (reach < 0) {
      // short of b: a free column of the row takes the rest, else the flips are undone
      for (int32_t e = 0; e < n; ++e)
        if (cstat_[c[e]] == 3) return c[e];
      for (int32_t t = 0; t < nflip; ++t) cstat_[flipped_[t]] = from;
      return -1;
    }
    int32_t best = reach;
    for (int32_t t = 0; t < nflip; ++t) {
      const int32_t j = flipped_[t];
      if (std::fabs(dj_[j] - dj_[reach]) <= eo_ && nonzeros(j) < nonzeros(best) && range(j) >= range(reach)) best = j;
    }
    if (best != reach) {
      cstat_[best] = from;
      cstat_[reach] = to;
    }
    return best;
  }

  // Columns at both bounds and some dual infeasible: the row dual moves over the reduced costs of
  // the infeasible side until the summed infeasibility against it turns; the sparsest column at
  // that dual becomes basic.
  int32_t balance(const int32_t *c, int32_t n) {
    double s0 = 0.0;
    for (int32_t e = 0; e < n; ++e) {
      const int32_t j = c[e];
      if ((cstat_[j] == 0 && dj_[j] < -eo_) || (cstat_[j] == 2 && dj_[j] > eo_)) s0 += dj_[j];
    }
    // the lower side's reduced costs below the bound, or the upper side's above it
    const bool lower = s0 < 0;
    auto next = [&](double bound, double *y) {
      bool found = false;
      for (int32_t e = 0; e < n; ++e) {
        const int32_t j = c[e];
        const double v = dj_[j];
        if (lower ? (cstat_[j] != 0 || !(v < bound)) : (cstat_[j] != 2 || !(v > bound))) continue;
        if (!found || (lower ? v > *y : v < *y)) *y = v;
        found = true;
      }
      return found;
    };
    double y = 0.0;
    if (!next(lower ? -eo_ : eo_, &y)) return fewest(c, n, true, true);
    for (int32_t guard = 0; guard < n; ++guard) {
      double sum = 0.0;
      for (int32_t e = 0; e < n; ++e) {
        const int32_t j = c[e];
        const double v = dj_[j] - y;
        if ((cstat_[j] == 0 && v < -eo_) || (cstat_[j] == 2 && v > eo_)) sum += v;
      }
      if (std::fabs(sum) <= eo_ || (sum < 0) != lower) break;
      double ny = y;
      if (!next(lower ? y - eo_ : y + eo_, &ny)) break;
      y = ny;
    }
    int32_t best = -1;
    for (int32_t e = 0; e < n; ++e) {
      const int32_t j = c[e];
      if (std::fabs(dj_[j] - y) <= eo_ && (best < 0 || nonzeros(j) < nonzeros(best))) best = j;
    }
    return best;
  }

  // Columns on one side only (or none): the sparsest column among those whose reduced cost is
  // within the tolerance of the side's extreme; a wider range on ties.
  int32_t fewest(const int32_t *c, int32_t n, bool low, bool up) {
    double lo = 1e75, hi = -1e75;
    for (int32_t e = 0; e < n; ++e) {
      const int32_t j = c[e];
      if (cstat_[j] == 0) lo = std::min(lo, dj_[j]);
      if (cstat_[j] == 2) hi = std::max(hi, dj_[j]);
    }
    int32_t best = -1;
    for (int32_t e = 0; e < n; ++e) {
      const int32_t j = c[e];
      if (low && !up && dj_[j] > lo + eo_) continue;
      if (up && !low && dj_[j] < hi - eo_) continue;
      if (best < 0 || nonzeros(j) < nonzeros(best) || (nonzeros(j) == nonzeros(best) && range(j) > range(best)))
        best = j;
    }
    return best;
  }

  localenv *env_;
  lpproblem *p_;
  const lpdata *d_;
  int32_t *cstat_;
  double *dj_;
  tickcounter *tc_;
  double eo_, ef_;
  int32_t count_ = 0;
  mem_array<int64_t> start_, order_;
  mem_array<int32_t> cols_, used_, list_, flipped_;
  mem_array<double> key_, pos_;
};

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
  for (int32_t j = 0; j < ns; ++j)
    if (cstat[j] != 1) splx_dual_bound_status(d, j, cstat, dj);
  setpartition sp(env, p, cstat, dj);
  if (sp.find() != 0) return ZRVERR_NO_MEMORY;
  if (sp.count() > 0) sp.treat(head, &k, rows.get());
  // only columns of zero reduced cost may enter through the fill
  for (int32_t j = 0; j < nb; ++j) mark[j] = j < ns && (sp.used(j) || std::fabs(dj[j]) > kTiny) ? 1 : 0;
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
