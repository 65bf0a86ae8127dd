// The measure kinds of the double and index forms and their solution-pool twins.
#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/sol/solxml.h"
#include "lp/lusolve/lusolve.h"
#include "lp/quality/qinternal.h"
#include "lp/quality/quality.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "quadratic/qcp/qcp.h"

namespace {

// Steps shared by both forms: environment, problem, output, refresh, a solution to measure.
int quality_entry(localenv *env, lpproblem *lp, lpproblem **p, const void *out, int kind, const double *x) {
  int st = env_check(env, lp);
  if (st != 0) return st;
  *p = lp;
  if (!lpq_prob_resolve(lp, p)) return ZRVERR_NO_PROBLEM;
  if (out == nullptr) return ZRVERR_NULL_POINTER;
  st = prob_refresh(env, *p);
  if (st != 0) return st;
  if (lpq_prob_is_mip(*p)) {
    if (x == nullptr && !node_prob_has_mipincumbent(*p) && !(kind >= 52 && kind <= QUAL_KIND_MAX))
      return ZRVERR_NO_SOLUTION;
  } else if (!sol_has_solution(*p)) {
    return ZRVERR_NO_SOLUTION;
  }
  return 0;
}

// The larger of two maxima; a row (second) wins only when strictly larger.
double larger(double col, double row) { return row > col ? row : col; }

// Measures of constraints this build does not hold yet: nothing to measure without them.
int absent_constraints(localenv *env, lpproblem *lp, int kind) {
  if (kind >= 43 && kind <= 48) return qcp_count(env, lp) > 0 ? int(ZRVERR_UNSUPPORTED_OPERATION) : 0;
  return indicator_count(env, lp) > 0 ? int(ZRVERR_UNSUPPORTED_OPERATION) : 0;
}

// Kinds 52-57: the condition statistics of a MIP search; none are sampled yet.
int kappa_stats(lpproblem *lp) { return lpq_prob_is_mip(lp) ? ZRVERR_NO_KAPPA_STATS : ZRVERR_NOT_MIP; }

// Barrier-only kinds: a barrier solution is required; none is produced by this build's optimizers.
int barrier_kinds(lpproblem *lp) {
  return sol_has_barrier_solution_status(lp) ? ZRVERR_UNSUPPORTED_OPERATION : ZRVERR_NO_BARRIER_SOLUTION;
}

}  // namespace

int sol_get_dbl_quality(localenv *env, lpproblem *lp, double *value, int kind, const double *x) {
  lpproblem *p = lp;
  int st = quality_entry(env, lp, &p, value, kind, x);
  if (st != 0) return st;
  if (kind < 1 || kind > QUAL_KIND_MAX || kind == 20 || kind == 22) return ZRVERR_BAD_ARGUMENT;
  double v = 0.0;
  const bool scaled_kind = kind % 2 == 0;
  qualpair a, f;
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
      st = qual_columns(env, p, x, nullptr, &f);
      qualpair rows;
      if (st == 0 && !sol_has_combined_solution(p)) st = qual_slacks(env, p, x, nullptr, &rows);
      const qualtriple &c = scaled_kind ? f.scaled : f.plain, &r = scaled_kind ? rows.scaled : rows.plain;
      v = kind <= 2 ? larger(c.max, r.max) : c.total + r.total;
      break;
    }
    case 5:
    case 6:
    case 7:
    case 8: {
      qualpair rows;
      st = qual_row_duals(env, p, nullptr, &rows);
      if (st == 0) st = qual_reduced_costs(env, p, nullptr, &f);
      const qualtriple &c = scaled_kind ? f.scaled : f.plain, &r = scaled_kind ? rows.scaled : rows.plain;
      v = kind <= 6 ? larger(c.max, r.max) : c.total + r.total;
      break;
    }
    case 9: st = qual_int_infeas(env, p, x, &v, nullptr, nullptr); break;
    case 10: st = qual_int_infeas(env, p, x, nullptr, nullptr, &v); break;
    case 11:
    case 12:
    case 13:
    case 14: {
      st = qual_primal_residual(env, p, x, &f);
      const qualtriple &t = scaled_kind ? f.scaled : f.plain;
      v = kind <= 12 ? t.max : t.total;
      break;
    }
    case 15:
    case 16:
    case 17:
    case 18: {
      st = qual_dual_residual(env, p, &f);
      const qualtriple &t = scaled_kind ? f.scaled : f.plain;
      v = kind <= 16 ? t.max : t.total;
      break;
    }
    case 19:
    case 21:
    case 40:
    case 41:
    case 42: st = barrier_kinds(p); break;
    case 23:
    case 24:
    case 31:
    case 32: st = qual_columns(env, p, x, &a, nullptr); break;
    case 25:
    case 26:
    case 33:
    case 34: st = qual_row_duals(env, p, &a, nullptr); break;
    case 27:
    case 28:
    case 35:
    case 36: st = qual_slacks(env, p, x, &a, nullptr); break;
    case 29:
    case 30:
    case 37:
    case 38: st = qual_reduced_costs(env, p, &a, nullptr); break;
    case 39: st = lpq_basis_condition_estimate(env, p, &v); break;
    case 51: st = lpq_basis_condition_exact(env, p, &v); break;
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57: st = kappa_stats(p); break;
    default: st = absent_constraints(env, p, kind); break;
  }
  if (kind >= 23 && kind <= 38) {
    const qualtriple &t = scaled_kind ? a.scaled : a.plain;
    v = kind <= 30 ? t.max : t.total;
  }
  *value = v;
  return st;
}

int sol_get_int_quality(localenv *env, lpproblem *lp, int *index, int kind, const double *x) {
  lpproblem *p = lp;
  int st = quality_entry(env, lp, &p, index, kind, x);
  if (st != 0) return st;
  int idx = -1;
  const bool scaled_kind = kind % 2 == 0;
  qualpair a, f, rows;
  switch (kind) {
    case 1:
    case 2:
    case 5:
    case 6: {
      if (kind <= 2) {
        st = qual_slacks(env, p, x, nullptr, &rows);
        if (st == 0) st = qual_columns(env, p, x, nullptr, &f);
      } else {
        st = qual_row_duals(env, p, nullptr, &rows);
        if (st == 0) st = qual_reduced_costs(env, p, nullptr, &f);
      }
      const qualtriple &c = scaled_kind ? f.scaled : f.plain, &r = scaled_kind ? rows.scaled : rows.plain;
      idx = r.max > c.max ? -r.index - 1 : c.index;
      break;
    }
    case 9: st = qual_int_infeas(env, p, x, nullptr, &idx, nullptr); break;
    case 11:
    case 12:
      st = qual_primal_residual(env, p, x, &f);
      idx = (scaled_kind ? f.scaled : f.plain).index;
      break;
    case 15:
    case 16:
      st = qual_dual_residual(env, p, &f);
      idx = (scaled_kind ? f.scaled : f.plain).index;
      break;
    case 19: st = barrier_kinds(p); break;
    case 23:
    case 24:
      st = qual_columns(env, p, x, &a, nullptr);
      idx = (scaled_kind ? a.scaled : a.plain).index;
      break;
    case 25:
    case 26:
      st = qual_row_duals(env, p, &a, nullptr);
      idx = (scaled_kind ? a.scaled : a.plain).index;
      break;
    case 27:
    case 28:
      st = qual_slacks(env, p, x, &a, nullptr);
      idx = (scaled_kind ? a.scaled : a.plain).index;
      break;
    case 29:
    case 30:
      st = qual_reduced_costs(env, p, &a, nullptr);
      idx = (scaled_kind ? a.scaled : a.plain).index;
      break;
    case 43:
    case 45:
    case 47:
    case 49: st = absent_constraints(env, p, kind); break;
    default: return ZRVERR_BAD_ARGUMENT;
  }
  *index = idx;
  return st;
}

namespace {

template <typename T, typename Single>
int pool_quality(localenv *env, lpproblem *lp, int member, T *out, int kind, Single single) {
  if (member == -1) return single(env, lp, out, kind, nullptr);
  int st = env_check(env, lp);
  if (st != 0) return st;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  if (out == nullptr) return ZRVERR_NULL_POINTER;
  const int n = lpq_get_numcols(env, p);
  if (n < 0) return ZRVERR_NO_MEMORY;
  mem_array<double> x(env, n > 0 ? n : 1);
  if (!x) return ZRVERR_NO_MEMORY;
  if (n > 0) {
    st = solnpool_get_x(env, p, member, x.get(), 0, n - 1);
    if (st != 0) return st;
  }
  return single(env, p, out, kind, x.get());
}

}  // namespace

int sol_get_pool_dbl_quality(localenv *env, lpproblem *lp, int member, double *value, int kind) {
  return pool_quality(env, lp, member, value, kind, sol_get_dbl_quality);
}

int sol_get_pool_int_quality(localenv *env, lpproblem *lp, int member, int *index, int kind) {
  return pool_quality(env, lp, member, index, kind, sol_get_int_quality);
}

namespace {
// The XML solution writer reads the measures of its quality element through this routine; a
// measure this build cannot take yet is left out of the element like one without a factor.
int xml_measure(localenv *env, lpproblem *lp, double *value, int kind, const double *x) {
  const int st = sol_get_dbl_quality(env, lp, value, kind, x);
  return st == ZRVERR_UNSUPPORTED_OPERATION ? int(ZRVERR_NO_FACTOR) : st;
}
[[maybe_unused]] const bool registered = solxml_quality_register(xml_measure);
}  // namespace
