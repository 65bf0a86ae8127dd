// The replay of the reduction stack: each record kind undoes its reduction on the caller's arrays
// in the original index space, newest record first, by the rule of its row in one kind table.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/postsolve/replay.h"
#include "presolve/presolve/presolve.h"
#include "zorva.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kBoundSlack = 1e-10;

struct replay {
  presolverec *pr;
  const lpdata *red;  // the presolved problem's data, or null
  int32_t *rs, *cs;
  double *x, *slack, *pi, *dj;
  const double *rowslack;  // slacks kind 20 reads: the caller's, or ones computed from x
  bool statuses, duals, slacks, valuedriven, signfirst, noprimal;
  double g, tol;
  uint64_t work;

  // Current bounds of a column that is still in the presolved problem.
  bool kept(int32_t j) const { return pr->state != 0 && j >= 0 && j < pr->cols && pr->colstat[j] >= 0; }
  double kept_lb(int32_t j) const {
    const int32_t k = pr->colstat[j];
    return red != nullptr && k < red->cols ? red->lb[k] : pr->lb[j];
  }
  double kept_ub(int32_t j) const {
    const int32_t k = pr->colstat[j];
    return red != nullptr && k < red->cols ? red->ub[k] : pr->ub[j];
  }
  bool lower_moved(int32_t j, double b) const { return kept(j) && kept_lb(j) > b + kBoundSlack; }
  bool upper_moved(int32_t j, double b) const { return kept(j) && kept_ub(j) < b - kBoundSlack; }

  // g*c - sum pi[idx]*val over the record's entries.
  double reduced_cost(const reductionrec *r, double c) {
    double d = g * c;
    for (int32_t k = 0; k < r->count; ++k) d -= pi[r->ind[k]] * r->val[k];
    work += 3 * static_cast<uint64_t>(r->count);
    return d;
  }
};

using kindrule = void (*)(replay &, const reductionrec *);

// Kinds 3, 4, 5: a column removed at a value; its reduced cost from its objective and the row duals.
void at_value(replay &s, const reductionrec *r) {
  const int32_t p = r->index;
  s.x[p] = r->kind == RED_AT_UPPER ? r->d2 : r->d1;
  if (s.duals) s.dj[p] += s.reduced_cost(r, r->d0);
  if (s.statuses) {
    if (r->kind == RED_FIXED) s.cs[p] = s.dj[p] >= -s.tol ? 0 : 2;
    else s.cs[p] = r->kind == RED_AT_LOWER ? 0 : 2;
  }
}

// Kind 12: an empty free column removed at zero, superbasic.
void at_zero(replay &s, const reductionrec *r) {
  const int32_t p = r->index;
  if (s.statuses) s.cs[p] = 3;
  s.x[p] = 0;
  if (s.duals) s.dj[p] = s.reduced_cost(r, r->d0);
}

// Kind 23: an empty quadratic column removed at d1.
void fixed_value(replay &s, const reductionrec *r) {
  const int32_t p = r->index;
  s.pr->inexact = 1;
  s.x[p] = r->d1;
  if (s.duals) s.dj[p] = s.g * r->d0;
  if (s.statuses) s.cs[p] = s.dj[p] > 0 ? 0 : s.dj[p] < 0 ? 2 : 1;
}

// Kind 24: reduced cost recomputed from the quadratic partners' values. Without primal values of
// the original problem (row-dual uncrush) there is nothing to compute from.
void quad_partners(replay &s, const reductionrec *r) {
  if (!s.duals) return;
  s.pr->inexact = 1;
  if (s.noprimal) return;
  double v = 0;
  for (int32_t k = 0; k < r->count; ++k) v += r->val[k] * s.x[r->ind[k]];
  s.dj[r->index] = s.g * v;
  s.work += 3 * static_cast<uint64_t>(r->count);
}

// Kinds 1, 2: the column takes the tightest of its bound and the rows' candidates.
void dominated(replay &s, const reductionrec *r) {
  const bool minimum = r->kind == RED_DOMINATED_MIN;
  double best = minimum ? r->d2 : r->d1, sum = 0;
  int32_t bestrow = -1;
  for (int32_t k = r->count - 1; k >= 1; --k) {
    const int32_t i = r->ind[k];
    if (i >= 0) {
      sum += r->val[k] * s.x[i];
      continue;
    }
    const int32_t row = -1 - i;
    const double cand = r->val[k] + sum;
    sum = 0;
    if (s.statuses) s.rs[row] = 1;
    if (minimum ? cand < best : cand > best) {
      best = cand;
      bestrow = row;
    }
    --k;  // the group's leading entry
  }
  s.work += 2 * static_cast<uint64_t>(r->count);
  s.x[r->index] = best;
  if (!s.statuses) return;
  if (bestrow >= 0) {
    s.rs[bestrow] = 0;
    s.cs[r->index] = 1;
  } else {
    s.cs[r->index] = minimum ? 2 : 0;
  }
}

// Kind 8: an equality row fixing its column.
void singleton_fix(replay &s, const reductionrec *r) {
  const int32_t p = r->index, j = r->ind[0];
  const double a = r->val[0];
  if (s.duals) {
    s.pi[p] = s.dj[j] / a;
    s.dj[j] = 0;
  }
  if (s.statuses) {
    s.cs[j] = 1;
    s.rs[p] = 0;
  }
  s.x[j] = r->d0 / a;
}

// Kinds 6, 7: a singleton row turned into a bound of its column.
void singleton_bound(replay &s, const reductionrec *r) {
  if (!s.duals) return;
  const bool lower = r->kind == RED_SINGLETON_LOWER;
  const int32_t p = r->index, j = r->ind[0];
  const double a = r->val[0], y = s.dj[j] / a;
  if (lower ? s.lower_moved(j, r->d1) : s.upper_moved(j, r->d2)) return;
  if (!s.valuedriven) {
    const int32_t at = lower ? 0 : 2;
    if (s.cs[j] == at) {
      s.cs[j] = 1;
      s.rs[p] = 0;
      s.pi[p] = y;
      s.dj[j] = 0;
    } else if (s.cs[j] == 1 || s.cs[j] == 2 - at) {
      s.rs[p] = 1;
    }
    return;
  }
  if (lower ? s.dj[j] < 0 : s.dj[j] > 0) return;
  const bool same = (a > 0 && y > 0) || (a < 0 && y < 0);
  if (lower ? same : (a > 0 && y < 0) || (a < 0 && y > 0)) {
    s.pi[p] = y;
    s.dj[j] = 0;
  } else {
    s.pi[p] = 0;
  }
}

// Kinds 9, 10: a forcing row; the column whose reduced cost limits the row dual becomes basic.
void forcing(replay &s, const reductionrec *r) {
  if (!s.duals) return;
  const bool minimum = r->kind == RED_FORCING_MIN;
  double ratio = 0;
  int32_t chosen = -1;
  for (int32_t k = 0; k < r->count; ++k) {
    const int32_t j = r->ind[k];
    const double a = r->val[k];
    if (a == 0) continue;
    const bool low = minimum ? a > 0 : a < 0;
    if (s.statuses) s.cs[j] = low ? 0 : 2;
    const bool cand = low ? s.dj[j] < 0 : s.dj[j] > 0;
    if (!cand) continue;
    const double t = s.dj[j] / a;
    if (minimum ? t < ratio : t > ratio) {
      ratio = t;
      chosen = j;
    }
  }
  s.work += 4 * static_cast<uint64_t>(r->count);
  if (chosen < 0) {
    if (s.statuses) s.rs[r->index] = 1;
    return;
  }
  if (s.statuses) {
    s.rs[r->index] = 0;
    s.cs[chosen] = 1;
  }
  s.pi[r->index] = ratio;
  for (int32_t k = 0; k < r->count; ++k) s.dj[r->ind[k]] -= r->val[k] * ratio;
}

// Kinds 11, 13, 14: a column singleton substituted through its row.
void singleton_column(replay &s, const reductionrec *r) {
  const int32_t p = r->index, j = r->ind[0];
  const double a = r->val[0], c = s.g * r->val[1], b = r->val[2];
  double v = b;
  for (int32_t k = 3; k < r->count; ++k) v -= r->val[k] * s.x[r->ind[k]];
  s.work += 2 * static_cast<uint64_t>(r->count);
  s.x[j] = v / a;
  if (r->kind == RED_FREE_SINGLETON) {
    if (s.statuses) {
      s.cs[j] = 1;
      s.rs[p] = 0;
    }
    if (s.duals) {
      s.pi[p] = c / a;
      s.dj[j] = 0;
    }
    return;
  }
  if (s.statuses) {
    if (s.cs[j] < 0) s.cs[j] = r->kind == RED_SLACK_UPPER_FREE ? s.rs[p] : 2 - s.rs[p];
    s.rs[p] = 0;
  }
  if (s.duals) {
    s.pi[p] += c / a;
    s.dj[j] = c - s.pi[p] * a;
  }
}

// Kinds 15, 27: a column substituted out through an equality row.
void substituted(replay &s, const reductionrec *r) {
  const int32_t p = r->index, row = r->ind[1], n = r->count;
  const double a = r->val[1];
  if (s.duals) {
    double v = s.g * r->val[0];
    for (int32_t k = 2; k <= n + 1; ++k) v -= r->val[k] * s.pi[r->ind[k]];
    s.pi[row] = v / a;
    s.dj[p] = 0;
  }
  if (s.statuses) {
    if (r->kind == RED_AGGR_EQUALITY) s.rs[row] = 0;
    else s.rs[row] = s.cs[p] == 1 ? 1 : 0;
    s.cs[p] = 1;
  }
  const int32_t end = r->ind[n + 2];
  double v = r->val[n + 2];
  for (int32_t k = n + 3; k < end; ++k) v -= r->val[k] * s.x[r->ind[k]];
  s.x[p] = v / a;
  s.work += 3 * static_cast<uint64_t>(end > 0 ? end : 0);
}

// Kinds 16, 17, 18: a doubleton equation; the eliminated column follows the kept one.
void doubleton(replay &s, const reductionrec *r) {
  const int32_t p = r->index, k = r->ind[0], j = r->ind[1];
  const double ak = r->val[0], aj = r->val[1], b = r->val[2];
  s.x[j] = (b - ak * s.x[k]) / aj;
  if (!s.duals) return;
  const double d = s.dj[k];
  const bool lowfail = s.lower_moved(k, r->d1), upfail = s.upper_moved(k, r->d2);
  switch (r->kind) {
    case RED_AGGR_PAIR_A:
      if (lowfail) return;
      break;
    case RED_AGGR_PAIR_B:
      if (upfail) return;
      break;
    default:
      if (!s.valuedriven && ((s.cs[k] == 0 && lowfail) || (s.cs[k] == 2 && upfail))) return;
      if (s.valuedriven && (d >= 0 ? lowfail : upfail)) return;
      break;
  }
  if (s.valuedriven) {
    if ((d >= 0 && r->kind == RED_AGGR_PAIR_A) || (d <= 0 && r->kind == RED_AGGR_PAIR_B) ||
        (d != 0 && r->kind == RED_AGGR_PAIR_C)) {
      const double y = d / ak;
      s.pi[p] += y;
      s.dj[j] = -y * aj;
      s.dj[k] = 0;
    }
    return;
  }
  const int32_t old = s.cs[k];
  const bool swap = (r->kind == RED_AGGR_PAIR_A && old == 0) || (r->kind == RED_AGGR_PAIR_B && old == 2) ||
                    (r->kind == RED_AGGR_PAIR_C && (old == 0 || old == 2));
  if (!swap) {
    // The kept column stays as it is; the eliminated one carries the equation.
    if (s.statuses) {
      s.cs[j] = 1;
      s.rs[p] = 0;
    }
    return;
  }
  const double y = d / ak;
  s.pi[p] += y;
  s.dj[j] = -y * aj;
  s.cs[k] = 1;
  s.dj[k] = 0;
  s.rs[p] = 0;
  int32_t st;
  if (s.signfirst && s.dj[j] < -s.tol) st = 2;
  else if (s.signfirst && s.dj[j] > s.tol) st = 0;
  else if (old == 0) st = ak * aj >= 0 ? 2 : 0;
  else st = ak * aj <= 0 ? 2 : 0;
  s.cs[j] = st;
}

// Kinds 19, 21: duplicate columns merged into the kept one.
void dup_columns(replay &s, const reductionrec *r) {
  const int32_t k = r->index, j = r->ind[2];
  const double t = r->val[2], X = s.x[k];
  const bool st = s.statuses && !s.valuedriven;
  if (s.duals) s.dj[j] = s.dj[k] / t;
  if (r->kind == RED_DUP_COLS_FREE) {
    if (st && s.cs[k] == 3) {
      s.x[k] = r->val[0];
      s.x[j] = r->val[1];
      s.cs[k] = r->ind[0];
      s.cs[j] = r->ind[1];
      return;
    }
    if ((X >= 0 && r->ind[0] == 0) || (X < 0 && r->ind[0] == 2)) {
      if (st) s.cs[j] = r->ind[1];
      s.x[j] = r->val[1];
      s.x[k] = r->val[0] + X;
    } else {
      if (st) {
        s.cs[j] = s.cs[k];
        s.cs[k] = r->ind[0];
      }
      s.x[j] = X * t + r->val[1];
      s.x[k] = r->val[0];
    }
    return;
  }
  const double sg = t > 0 ? 1 : -1;
  if ((r->val[1] / t + r->val[0]) * sg >= X * sg) {
    if (st) s.cs[j] = r->ind[1];
    s.x[j] = r->val[1];
    s.x[k] = X - r->val[1] / t;
  } else {
    if (st) {
      s.cs[j] = t > 0 ? s.cs[k] : s.cs[k] == 3 ? 3 : 2 - s.cs[k];
      s.cs[k] = r->ind[0];
    }
    s.x[j] = (X - r->val[0]) * t;
    s.x[k] = r->val[0];
  }
}

// Kind 20: a column singleton kept as its row's slack through the row's dual bound.
void dual_bound(replay &s, const reductionrec *r) {
  const int32_t p = r->index, row = r->ind[0];
  const double a = r->val[0];
  const double v = s.rowslack != nullptr ? s.rowslack[row] / a : 0.0;
  double d = 0;
  if (s.duals) {
    d = s.g * r->d0 - s.pi[row] * a;
    s.dj[p] = d;
  }
  if (!s.valuedriven) {
    if (!s.statuses) return;
    if (s.rs[row] == 1 || s.rs[row] == 3) {
      if (d < -s.tol) {
        s.cs[p] = 2;
      } else if (d > s.tol) {
        s.cs[p] = 0;
      } else {
        s.cs[p] = s.rs[row];
        s.rs[row] = 0;
        s.x[p] = v;
        if (s.slacks) s.slack[row] = 0;
      }
    } else {
      s.cs[p] = r->d1 <= -kInf ? 2 : 0;
    }
    return;
  }
  if ((r->d1 <= -kInf && v < 0) || (r->d2 >= kInf && v > 0)) {
    s.x[p] = v;
    if (s.slacks) s.slack[row] = 0;
  }
}

// Kind 22: duplicate rows; the removed row takes the dual when the kept row's sign is wrong.
void dup_rows(replay &s, const reductionrec *r) {
  if (!s.duals) return;
  const int32_t p = r->index, q = r->ind[2];
  if (!s.valuedriven && s.statuses && s.rs[p] == 1) return;
  const char letter = static_cast<char>(r->ind[0] & 0xff);
  if ((letter == 'L' && s.pi[p] > s.tol) || (letter == 'G' && s.pi[p] < -s.tol)) {
    s.pi[q] = s.pi[p] * r->val[2];
    s.pi[p] = 0;
    if (s.statuses) {
      s.rs[q] = s.rs[p];
      s.rs[p] = 1;
    }
  }
}

// Kind 25: a column added with its defining row; its value comes with the presolved solution.
void defining_row(replay &s, const reductionrec *r) {
  if (s.valuedriven || !s.statuses) return;
  if (s.cs[r->index] == 1 && r->count > 0 && r->ind[0] >= 0) s.rs[r->ind[0]] = 1;
}

void nothing(replay &, const reductionrec *) {}

// Kinds that only the quadratically constrained presolve pushes: their rules need split mode.
void split_only(replay &s, const reductionrec *) { s.pr->inexact = 1; }

// One rule per kind 1..42.
const kindrule kind_table[RED_KIND_LAST] = {
    dominated,        dominated,        at_value,         at_value,         at_value,         // 1-5
    singleton_bound,  singleton_bound,  singleton_fix,    forcing,          forcing,          // 6-10
    singleton_column, at_zero,          singleton_column, singleton_column, substituted,      // 11-15
    doubleton,        doubleton,        doubleton,        dup_columns,      dual_bound,       // 16-20
    dup_columns,      dup_rows,         fixed_value,      quad_partners,    defining_row,     // 21-25
    split_only,       substituted,      split_only,       split_only,       split_only,       // 26-30
    nothing,          split_only,       split_only,       split_only,       split_only,       // 31-35
    split_only,       split_only,       split_only,       split_only,       split_only,       // 36-40
    split_only,       split_only};                                                            // 41-42

bool stack_has(const reductionrec *r, int32_t kind) {
  for (; r != nullptr; r = r->next)
    if (r->kind == kind) return true;
  return false;
}

// Slacks of the presolved rows from the values of the presolved columns, for kind 20 when the
// caller gives no slack array.
void presolved_slacks(const presolverec *pr, const double *x, double *out, uint64_t *work) {
  for (int32_t i = 0; i < pr->rows; ++i) out[i] = pr->rowstat[i] >= 0 ? pr->rhs[i] : 0.0;
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colstat[j] < 0) continue;
    for (int64_t t = pr->colbeg[j]; t < pr->colend[j]; ++t) {
      const int32_t i = pr->rowind[t];
      if (pr->rowstat[i] >= 0) out[i] -= pr->coef[t] * x[j];
    }
    *work += 3 * static_cast<uint64_t>(pr->colend[j] - pr->colbeg[j]);
  }
}

}  // namespace

int postsolve_row_slacks(const lpdata *d, const double *x, int32_t ncols, double *slack, tickcounter *tc) {
  const bool scaled = d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr;
  const double *rsc = d->rowscale_inuse, *csc = d->colscale_inuse;
  for (int32_t i = 0; i < d->rows; ++i) slack[i] = scaled ? d->rhs[i] / rsc[i] : d->rhs[i];
  const int32_t n = ncols < d->colswithranges ? ncols : d->colswithranges;
  uint64_t work = static_cast<uint64_t>(d->rows);
  for (int32_t j = 0; j < n; ++j) {
    const int64_t b = d->matbeg[j], e = b + d->matcnt[j];
    for (int64_t t = b; t < e; ++t) {
      const int32_t i = d->matind[t];
      const double a = scaled ? d->matval[t] / (rsc[i] * csc[j]) : d->matval[t];
      slack[i] -= a * x[j];
    }
    work += 3 * static_cast<uint64_t>(e - b);
  }
  tick_charge(tc, work);
  return 0;
}

int postsolve_uncrush_engine(localenv *env, lpproblem *lp, int32_t *rowstat, int32_t *colstat, double *x,
                             double *slack, double *pi, double *dj, int valuedriven, int fillfixed, int signfirst,
                             int split, double *, double *, double *, double *) {
  return postsolve_replay_walk(env, lp, rowstat, colstat, x, slack, pi, dj, valuedriven, fillfixed, signfirst, split,
                               0);
}

int postsolve_replay_walk(localenv *env, lpproblem *lp, int32_t *rowstat, int32_t *colstat, double *x,
                          double *slack, double *pi, double *dj, int valuedriven, int fillfixed, int signfirst,
                          int split, int noprimal) {
  if (lp == nullptr || lp->presolve == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  if (split != 0) return ZRVERR_UNSUPPORTED_OPERATION;
  if (x == nullptr || (rowstat == nullptr) != (colstat == nullptr)) return ZRVERR_NULL_POINTER;
  const bool duals = pi != nullptr || colstat != nullptr;
  if (duals && (pi == nullptr || dj == nullptr)) return ZRVERR_NULL_POINTER;
  if (!valuedriven && colstat == nullptr) return ZRVERR_NULL_POINTER;
  presolverec *pr = lp->presolve;
  tickcounter *tc = tick_env_counter(env);
  replay s{};
  s.pr = pr;
  s.red = pr->reduced != nullptr ? pr->reduced->lp : nullptr;
  s.rs = rowstat;
  s.cs = colstat;
  s.x = x;
  s.slack = slack;
  s.pi = pi;
  s.dj = dj;
  s.rowslack = slack;
  s.statuses = colstat != nullptr;
  s.duals = duals;
  s.slacks = slack != nullptr;
  s.valuedriven = valuedriven != 0;
  s.signfirst = signfirst != 0;
  s.noprimal = noprimal != 0;
  s.g = pr->objsense < 0 ? -1.0 : 1.0;
  s.tol = param_double_or(env, PARAM_Simplex_Tolerances_Optimality, 1e-6);
  mem_array<double> own(env);
  if (slack == nullptr && stack_has(pr->stack, RED_DUAL_BOUND)) {
    if (own.resize(pr->rows > 0 ? pr->rows : 1) != 0) return ZRVERR_NO_MEMORY;
    presolved_slacks(pr, x, own.get(), &s.work);
    s.rowslack = own.get();
  }
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next) {
    s.work += 3;
    if (r->kind < 1 || r->kind > RED_KIND_LAST) {
      pr->inexact = 1;
      continue;
    }
    kind_table[r->kind - 1](s, r);
  }
  int st = 0;
  if (fillfixed) {
    const lpdata *d = lp->lp;
    const bool scaled = d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr;
    const double *rsc = d->rowscale_inuse, *csc = d->colscale_inuse;
    const int32_t n = pr->cols < d->colswithranges ? pr->cols : d->colswithranges;
    for (int32_t j = 0; j < n; ++j) {
      s.work += 2;
      const int32_t code = pr->colstat[j];
      if (code != CSTAT_FIX_LOWER && code != CSTAT_FIX_UPPER) continue;
      const double b = code == CSTAT_FIX_LOWER ? d->lb[j] : d->ub[j];
      x[j] = scaled ? b / csc[j] : b;
      if (!duals) continue;
      double v = s.g * (scaled ? d->obj[j] / csc[j] : d->obj[j]);
      const int64_t e = d->matbeg[j] + d->matcnt[j];
      for (int64_t t = d->matbeg[j]; t < e; ++t) {
        const int32_t i = d->matind[t];
        v -= pi[i] * (scaled ? d->matval[t] / (rsc[i] * csc[j]) : d->matval[t]);
      }
      s.work += 4 * static_cast<uint64_t>(d->matcnt[j]);
      dj[j] = v;
    }
    if (slack != nullptr) st = postsolve_row_slacks(d, x, pr->cols, slack, tc);
  }
  tick_charge(tc, s.work);
  return st;
}
