// Basis and solution uncrush: the presolved problem's basis and values spread over the original
// index space, the replay, and the result stored as the original problem's start or solution.
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/splx/splx.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/postsolve/replay.h"
#include "presolve/presolve/presolve.h"
#include "zorva.h"

namespace {

// Prints the standard line of code on the error channel.
void report_code(localenv *env, int code) { err_report(env, &code); }

// Row of a range column: its single matrix entry.
int32_t range_row(const lpdata *d, int32_t j, double *coef) {
  if (d->matcnt[j] < 1) return -1;
  *coef = d->matval[d->matbeg[j]];
  return d->matind[d->matbeg[j]];
}

// Stores values as the original problem's solution (value-driven modes).
int store_solution(localenv *env, lpproblem *lp, int mode, const double *x, const double *slack, const double *pi,
                   const double *dj) {
  presolverec *pr = lp->presolve;
  const lpdata *d = lp->lp;
  int st = prob_solution_init(env, lp, mode == 4 ? 11 : 4);
  if (st != 0) return st;
  solnrec *s = lp->soln;
  if (s == nullptr || s->x == nullptr || s->slack == nullptr) return ZRVERR_NO_MEMORY;
  const int32_t n = pr->cols < d->colswithranges ? pr->cols : d->colswithranges;
  const double *csc = d->colscale_inuse, *rsc = d->rowscale_inuse;
  const bool scaled = csc != nullptr && rsc != nullptr;
  for (int32_t j = 0; j < n; ++j) s->x[j] = scaled ? x[j] * csc[j] : x[j];
  for (int32_t i = 0; i < d->rows; ++i) {
    const double v = d->sense[i] == 'G' ? -slack[i] : slack[i];
    s->slack[i] = scaled ? v * rsc[i] : v;
  }
  if (mode != 4 && s->pi != nullptr && s->dj != nullptr) {
    for (int32_t i = 0; i < d->rows; ++i) s->pi[i] = scaled ? pi[i] * rsc[i] : pi[i];
    for (int32_t j = 0; j < n; ++j) s->dj[j] = scaled ? dj[j] / csc[j] : dj[j];
  }
  tickcounter *tc = tick_env_counter(env);
  s->objval = presolve_obj_value(lp, x, tc);
  const lpproblem *red = pr->reduced;
  if (red == nullptr) {
    s->pfeas = s->dfeas = 1;
  } else if (red->soln == nullptr) {
    s->pfeas = s->dfeas = 0;
  } else {
    s->pfeas = red->soln->pfeas;
    s->dfeas = red->soln->dfeas;
    if (pr->dualform == 1) std::swap(s->pfeas, s->dfeas);
  }
  s->present = 1;
  tick_charge(tc, 3 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(d->rows));
  return 0;
}

// The dual's bound columns: after the columns of the kept rows, one or two per presolved column in
// column order, each with a single entry in that column's dual row.
struct boundcols {
  const lpdata *dd;
  int32_t next;
  // Reads the up to two bound columns of dual row r: calls f(column, coefficient) for each.
  template <class F> void take(int32_t r, F f) {
    for (int t = 0; t < 2 && next < dd->cols; ++t) {
      if (dd->matcnt[next] < 1 || dd->matind[dd->matbeg[next]] != r) return;
      f(next, dd->matval[dd->matbeg[next]]);
      ++next;
    }
  }
};

int32_t kept_rows(const presolverec *pr) {
  int32_t k = 0;
  for (int32_t i = 0; i < pr->rows; ++i)
    if (pr->rowstat[i] >= 0) ++k;
  return k;
}

// Statuses of the original problem from the basis of its dual: a row is nonbasic where its dual
// column is basic; a column from its dual row's bound columns and the row's status.
void dual_form_statuses(const presolverec *pr, const lpproblem *red, const int32_t *pc, const int32_t *prs,
                        int32_t *cstat, int32_t *rstat) {
  const lpdata *dd = red->lp;
  const double sigma = dd->objsen < 0 ? -1.0 : 1.0;
  for (int32_t i = 0; i < pr->rows; ++i) {
    const int32_t k = pr->rowstat[i];
    rstat[i] = k >= 0 && k < dd->cols && pc[k] == 1 ? 0 : 1;
  }
  boundcols b{dd, kept_rows(pr)};
  for (int32_t j = 0; j < pr->cols; ++j) {
    const int32_t r = pr->colstat[j];
    if (r < 0 || r >= dd->rows) {
      cstat[j] = r == CSTAT_FIX_LOWER ? 0 : r == CSTAT_FIX_UPPER ? 2 : -1;
      continue;
    }
    int32_t S = -1, R = -1;
    b.take(r, [&](int32_t c, double a) { (a * -sigma < 0 ? R : S) = pc[c]; });
    if (S == 1) {
      cstat[j] = 0;
    } else if (R == 1) {
      cstat[j] = 2;
    } else {
      char s = dd->sense[r];
      if (sigma > 0 && (s == 'L' || s == 'G')) s = s == 'L' ? 'G' : 'L';
      const bool basic = prs[r] == 1;
      cstat[j] = s == 'E' ? (prs[r] == 0 ? 1 : 3) : s == 'L' ? (basic ? 0 : 1) : s == 'G' ? (basic ? 2 : 1) : 0;
    }
  }
}

// Values of the original problem from the solution of its dual.
void dual_form_values(const presolverec *pr, const lpproblem *red, double g, double *x, double *slack, double *pi,
                      double *dj, const double *px, const double *ppi, const double *pslack, const double *pdj) {
  const lpdata *dd = red->lp;
  for (int32_t i = 0; i < pr->rows; ++i) {
    const int32_t k = pr->rowstat[i] < dd->cols ? pr->rowstat[i] : -1;
    if (pi != nullptr) pi[i] = k >= 0 ? g * px[k] : 0.0;
    slack[i] = k >= 0 ? pdj[k] : 0.0;
  }
  boundcols b{dd, kept_rows(pr)};
  for (int32_t j = 0; j < pr->cols; ++j) {
    const int32_t r = pr->colstat[j] < dd->rows ? pr->colstat[j] : -1;
    x[j] = r >= 0 ? ppi[r] : 0.0;
    if (r < 0) {
      if (dj != nullptr) dj[j] = 0;
      continue;
    }
    double v = pslack[r];
    b.take(r, [&](int32_t c, double a) { v += a >= 0 ? px[c] : -px[c]; });
    if (dj != nullptr) dj[j] = g * v;
  }
}

}  // namespace

void postsolve_expand_solution(const int32_t *colmap, const int32_t *rowmap, int32_t n, int32_t m, double *x,
                               double *pi, double g, double *slack, double *dj, const double *px,
                               const double *ppi, const double *pslack, const double *pdj, tickcounter *tc) {
  if (slack != nullptr && pslack != nullptr) {
    for (int32_t i = 0; i < m; ++i) {
      const int32_t k = rowmap[i];
      slack[i] = k >= 0 ? pslack[k] : 0.0;
      if (pi != nullptr && ppi != nullptr) pi[i] = k >= 0 ? g * ppi[k] : 0.0;
    }
  }
  for (int32_t j = 0; j < n; ++j) {
    const int32_t k = colmap[j];
    x[j] = k >= 0 ? px[k] : 0.0;
    if (dj != nullptr && pdj != nullptr) dj[j] = k >= 0 ? g * pdj[k] : 0.0;
  }
  tick_charge(tc, 3 * static_cast<uint64_t>(n > 0 ? n : 0) + 3 * static_cast<uint64_t>(m > 0 ? m : 0));
}

void postsolve_fold_slack_columns(int valuedriven, const lpdata *d, int32_t *rowstat, int32_t *colstat, double *x,
                                  double *slack, const int32_t *colmap, int32_t rows, tickcounter *tc) {
  uint64_t work = 0;
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    double a = 0;
    const int32_t r = range_row(d, j, &a);
    work += 4;
    if (r < 0 || r >= rows) continue;
    if (!valuedriven && rowstat != nullptr && colstat != nullptr && rowstat[r] != 1) rowstat[r] = colstat[j];
    if (colmap[j] < 0 && a != 0 && slack != nullptr) {
      x[j] += slack[r] / a;
      slack[r] = 0;
    }
  }
  tick_charge(tc, work);
}

int postsolve_uncrush_solution(localenv *env, lpproblem *lp, int mode, int32_t *rowstat, int32_t *colstat) {
  presolverec *pr = lp->presolve;
  const lpdata *d = lp->lp;
  lpproblem *red = pr->reduced;
  tickcounter *tc = tick_env_counter(env);
  const int memory = param_int_or(env, PARAM_Emphasis_Memory, 0);
  const bool valuedriven = mode == 1 || mode == 4;
  const int fillfixed = valuedriven || (mode == 0 && memory != 0) ? 1 : 0;
  const bool duals = mode != 4;
  const int32_t n = pr->cols, m = pr->rows;
  const double g = pr->objsense < 0 ? -1.0 : 1.0;
  const bool dualform = pr->dualform == 1 && red != nullptr;
  mem_array<double> x(env, n, true), slack(env, m, true), pi(env), dj(env);
  bool ok = x && slack;
  if (duals) ok = ok && pi.resize(m) == 0 && dj.resize(n) == 0;
  const int32_t pn = red != nullptr ? red->lp->cols : 0, pm = red != nullptr ? red->lp->rows : 0;
  mem_array<double> px(env), pslack(env), ppi(env), pdj(env);
  if (ok && red != nullptr) {
    ok = px.resize(pn > 0 ? pn : 1) == 0 && pslack.resize(pm > 0 ? pm : 1) == 0;
    if (duals || dualform) ok = ok && ppi.resize(pm > 0 ? pm : 1) == 0 && pdj.resize(pn > 0 ? pn : 1) == 0;
  }
  if (!ok) {
    report_code(env, ZRVERR_PRESOLVE_START_MEMORY);
    return ZRVERR_NO_MEMORY;
  }
  if (duals) {
    std::memset(pi.get(), 0, sizeof(double) * static_cast<size_t>(m > 0 ? m : 1));
    std::memset(dj.get(), 0, sizeof(double) * static_cast<size_t>(n > 0 ? n : 1));
  }
  int signfirst = 1;
  bool have = false;
  if (red != nullptr && sol_has_solution(red)) {
    const bool all = duals || dualform;
    int st = sol_extract_lp(env, red, nullptr, nullptr, px.get(), all ? ppi.get() : nullptr, pslack.get(),
                            all ? pdj.get() : nullptr, 0, pm - 1, 0, pn - 1);
    if (st == 0) {
      have = true;
      // The dual's primal feasibility is the original problem's dual feasibility.
      const int word = red->soln == nullptr ? 1 : dualform ? red->soln->pfeas : red->soln->dfeas;
      signfirst = red->soln != nullptr ? (word == 1 ? 1 : 0) : 1;
    }
  }
  if (have && dualform)
    dual_form_values(pr, red, g, x.get(), slack.get(), duals ? pi.get() : nullptr, duals ? dj.get() : nullptr,
                     px.get(), ppi.get(), pslack.get(), pdj.get());
  else if (have)
    postsolve_expand_solution(pr->colstat, pr->rowstat, n, m, x.get(), duals ? pi.get() : nullptr, g, slack.get(),
                              duals ? dj.get() : nullptr, px.get(), duals ? ppi.get() : nullptr, pslack.get(),
                              duals ? pdj.get() : nullptr, tc);
  int st = postsolve_replay_walk(env, lp, duals ? rowstat : nullptr, duals ? colstat : nullptr, x.get(), slack.get(),
                                 duals ? pi.get() : nullptr, duals ? dj.get() : nullptr, valuedriven ? 1 : 0,
                                 fillfixed, signfirst, 0, 0);
  if (st != 0) return st;
  postsolve_fold_slack_columns(valuedriven ? 1 : 0, d, rowstat, colstat, x.get(), slack.get(), pr->colstat, m, tc);
  // A ranged row's slack, as callers read it, is its range column's value.
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    double a = 0;
    const int32_t r = range_row(d, j, &a);
    if (r >= 0 && r < m && d->sense[r] == 'R') slack[r] = x[j];
  }
  if (valuedriven) return store_solution(env, lp, mode, x.get(), slack.get(), duals ? pi.get() : nullptr,
                                         duals ? dj.get() : nullptr);
  // Status-driven: the start of the original problem, stored under the change kind that keeps the
  // presolve record. A status the replay left unknown becomes
  // a nonbasic one at a finite bound (free: superbasic); an unknown row is basic.
  for (int32_t j = 0; j < d->cols && j < n; ++j)
    if (colstat[j] < 0) colstat[j] = d->lb[j] > -1e20 ? 0 : d->ub[j] < 1e20 ? 2 : 3;
  for (int32_t i = 0; i < m; ++i)
    if (rowstat[i] < 0) rowstat[i] = 1;
  const bool values = memory != 0 && red != nullptr && red->solstat == ZRV_STATUS_OPTIMAL;
  // Columns the dual's basis leaves free of a bound take their values along.
  bool superbasic = false;
  for (int32_t j = 0; dualform && j < d->cols && j < n; ++j) superbasic = superbasic || colstat[j] == 3;
  if (values) {
    const double sgn = g;
    for (int32_t i = 0; i < m; ++i) pi[i] *= sgn;
    for (int32_t j = 0; j < n; ++j) dj[j] *= sgn;
    st = lpq_store_start(env, lp, colstat, rowstat, x.get(), slack.get(), dj.get(), pi.get(), 1);
  } else if (superbasic) {
    st = lpq_store_start(env, lp, colstat, rowstat, x.get(), slack.get(), nullptr, nullptr, 1);
  } else {
    st = lpq_store_start(env, lp, colstat, rowstat, nullptr, nullptr, nullptr, nullptr, 1);
  }
  if (st != 0) {
    report_code(env, ZRVERR_PRESOLVE_UNPRESOLVED_BASIS);
    return st;
  }
  return 0;
}

int postsolve_uncrush_basis(localenv *env, lpproblem *lp, int mode) {
  if (lp == nullptr || lp->presolve == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  if (mode == 2 || mode == 3) return ZRVERR_UNSUPPORTED_OPERATION;  // MIP and QCP uncrush
  if (mode < -1 || mode > 4) return ZRVERR_BAD_ARGUMENT;
  presolverec *pr = lp->presolve;
  if (lpq_prob_has_qobj(lp) && pr->method == 4) return ZRVERR_UNSUPPORTED_OPERATION;  // QP uncrush
  const int32_t n = pr->cols, m = pr->rows;
  lpproblem *red = pr->reduced;
  mem_array<int32_t> cstat(env), rstat(env);
  if (mode != 4) {
    if (cstat.resize(n > 0 ? n : 1) != 0 || rstat.resize(m > 0 ? m : 1) != 0) {
      report_code(env, ZRVERR_PRESOLVE_BASIS_MEMORY);
      return ZRVERR_NO_MEMORY;
    }
  }
  if (mode == 1) {
    for (int32_t j = 0; j < n; ++j) cstat[j] = -1;
    for (int32_t i = 0; i < m; ++i) rstat[i] = -1;
  } else if (mode == 0 || mode == -1) {
    const int32_t pn = red != nullptr ? red->lp->cols : n, pm = red != nullptr ? red->lp->rows : m;
    mem_array<int32_t> pc(env, pn > 0 ? pn : 1), prs(env, pm > 0 ? pm : 1);
    if (!pc || !prs) {
      report_code(env, ZRVERR_PRESOLVE_BASIS_MEMORY);
      return ZRVERR_NO_MEMORY;
    }
    if (red != nullptr) {
      if (!lpq_prob_has_basis(red)) return ZRVERR_NO_BASIS;
      int st = lpq_get_base(env, red, pc.get(), prs.get());
      if (st != 0) {
        report_code(env, ZRVERR_PRESOLVE_NO_BASIS);
        return st;
      }
    }
    if (pr->dualform == 1 && red != nullptr) {
      dual_form_statuses(pr, red, pc.get(), prs.get(), cstat.get(), rstat.get());
    } else {
      for (int32_t j = 0; j < n; ++j) {
        const int32_t k = pr->colstat[j];
        cstat[j] = k >= 0 && red != nullptr ? pc[k] : k == CSTAT_FIX_LOWER ? 0 : k == CSTAT_FIX_UPPER ? 2 : -1;
      }
      for (int32_t i = 0; i < m; ++i) {
        const int32_t k = pr->rowstat[i];
        rstat[i] = k >= 0 && red != nullptr ? prs[k] : 1;
      }
    }
    tick_charge(tick_env_counter(env), 2 * static_cast<uint64_t>(n) + 2 * static_cast<uint64_t>(m));
  }
  return postsolve_uncrush_solution(env, lp, mode, mode == 4 ? nullptr : rstat.get(),
                                    mode == 4 ? nullptr : cstat.get());
}

int postsolve_start_to_presolved(localenv *env, lpproblem *lp, int method) {
  if (lp == nullptr || lp->presolve == nullptr || lp->start == nullptr) return 0;
  const startrec *sr = lp->start;
  const bool primal = sr->x != nullptr, dual = sr->pi != nullptr;
  if (!primal && !dual) {
    if (sr->cstat == nullptr || sr->rstat == nullptr) return 0;
    // The values of a bare basis need a factorization of the original problem, which this
    // module does not run; the caller then presolves afresh.
    return ZRVERR_UNSUPPORTED_OPERATION;
  }
  lpproblem *red = lp->presolve->reduced;
  if (red == nullptr) return 0;
  const lpdata *d = lp->lp;
  const int32_t pn = red->lp->cols, pm = red->lp->rows;
  mem_array<double> px(env, pn > 0 ? pn : 1), ppi(env, pm > 0 ? pm : 1);
  if (!px || !ppi) return ZRVERR_NO_MEMORY;
  // The start keeps values as the solution record does; the crushes take them in caller form.
  mem_array<double> x(env), pi(env);
  int st = 0;
  if (primal) {
    if (x.resize(d->cols > 0 ? d->cols : 1) != 0) return ZRVERR_NO_MEMORY;
    const double *csc = d->colscale_inuse;
    for (int32_t j = 0; j < d->cols; ++j) x[j] = csc != nullptr ? sr->x[j] / csc[j] : sr->x[j];
    st = postsolve_crushx(env, lp, x.get(), px.get());
  }
  if (st == 0 && dual) {
    if (pi.resize(d->rows > 0 ? d->rows : 1) != 0) return ZRVERR_NO_MEMORY;
    const double sense = d->objsen < 0 ? -1.0 : 1.0, *rsc = d->rowscale_inuse;
    for (int32_t i = 0; i < d->rows; ++i) pi[i] = sense * (rsc != nullptr ? sr->pi[i] / rsc[i] : sr->pi[i]);
    st = postsolve_crushpi(env, lp, pi.get(), ppi.get());
  }
  if (st != 0) return st;
  (void)method;
  return lpq_store_start(env, red, nullptr, nullptr, primal ? px.get() : nullptr, nullptr, nullptr,
                         dual ? ppi.get() : nullptr, 1);
}
