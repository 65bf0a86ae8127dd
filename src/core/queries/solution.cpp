// Solution getters: status, objective, primal values, duals, slacks, reduced costs, activities,
// infeasibilities, dual slacks of quadratic constraints, method and kind of a solution, read from
// the MIP incumbent or from the continuous solution record and returned in caller units.
#include <cmath>

#include "core/params/params.h"
#include "core/queries/qinternal.h"
#include "core/problem/parts.h"
#include "mip/support/mipsup.h"

using namespace lpqi;

namespace {

// A MIP problem's solution source: 0 with values, 1217 without incumbent, 3023 without values.
int incumbent_values(const lpproblem *p) {
  if (!node_prob_has_mipincumbent(p)) return ZRVERR_NO_SOLUTION;
  if (!mipsup_incumbent_has_x(p)) return ZRVERR_NO_INT_SOLUTION;
  return 0;
}

// A range that the entry point already tested; internal callers with a bad one read nothing.
bool bad_range(int begin, int end, int count) { return end >= begin && (begin < 0 || end >= count); }

int checked_range(localenv *env, lpproblem *lp, lpproblem **out, const void *array, const char *api, bool rows,
                  int begin, int end) {
  lpproblem *p = nullptr;
  int st = check_resolve(env, lp, &p);
  if (st != 0) return st;
  if (array == nullptr) return ZRVERR_NULL_POINTER;
  st = prob_refresh(env, p);
  if (st != 0) return st;
  if (!err_check_begin_end(env, api, begin, end, 0, rows ? p->lp->rows : p->lp->cols)) return ZRVERR_INDEX_RANGE;
  *out = p;
  return 0;
}

// Slacks of rows begin..end as the slack getter reads them (refreshed problem).
int slacks_of(localenv *env, lpproblem *p, double *out, int begin, int end) {
  if (lpq_prob_is_mip(p)) {
    int st = incumbent_values(p);
    if (st != 0) return st;
    return sol_extract_lp(env, p, nullptr, nullptr, nullptr, nullptr, out, nullptr, begin, end, 0, -1);
  }
  if (!sol_has_solution(p)) return ZRVERR_NO_SOLUTION;
  return sol_extract_lp(env, p, nullptr, nullptr, nullptr, nullptr, out, nullptr, begin, end, 0, -1);
}

}  // namespace

int sol_extract_lp(localenv *env, lpproblem *lp, int *stat, double *objval, double *x, double *pi, double *slack,
                   double *dj, int rbegin, int rend, int cbegin, int cend) {
  if (stat != nullptr) *stat = lp->solstat;
  if (lpq_prob_is_mip(lp))
    return mipsup_extract_incumbent(env, lp, objval, x, slack, rbegin, rend, cbegin, cend);
  if (lp->soln == nullptr) return ZRVERR_NO_SOLUTION;
  // The solution record's owner hands the values out in caller units.
  int st = 0;
  if (objval != nullptr) st = prob_part_fetch(env, lp, PART_SOLUTION, PARTGET_SOLN_OBJVAL, objval, 0, 0);
  if (st == 0 && x != nullptr && cbegin <= cend) st = prob_part_fetch(env, lp, PART_SOLUTION, PARTGET_SOLN_X, x, cbegin, cend);
  if (st == 0 && pi != nullptr && rbegin <= rend) st = prob_part_fetch(env, lp, PART_SOLUTION, PARTGET_SOLN_PI, pi, rbegin, rend);
  if (st == 0 && slack != nullptr && rbegin <= rend)
    st = prob_part_fetch(env, lp, PART_SOLUTION, PARTGET_SOLN_SLACK, slack, rbegin, rend);
  if (st == 0 && dj != nullptr && cbegin <= cend) st = prob_part_fetch(env, lp, PART_SOLUTION, PARTGET_SOLN_DJ, dj, cbegin, cend);
  return st;
}

int sol_get_solution(localenv *env, lpproblem *lp, int *stat, double *objval, double *x, double *pi, double *slack,
                     double *dj) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  if (lpq_prob_is_mip(lp)) {
    if (pi != nullptr || dj != nullptr) return ZRVERR_NOT_FOR_MIP;
    if (!node_prob_has_mipincumbent(lp)) return ZRVERR_NO_SOLUTION;
    if (!mipsup_incumbent_has_x(lp) && (x != nullptr || slack != nullptr))
      return ZRVERR_NO_INT_SOLUTION;
    if (stat != nullptr) *stat = lp->solstat;
    return mipsup_extract_incumbent(env, lp, objval, x, slack, 0, d->rows - 1, 0, d->cols - 1);
  }
  if (!sol_has_solution(lp)) return ZRVERR_NO_SOLUTION;
  if ((pi != nullptr || dj != nullptr) && !sol_has_dual_values(lp)) return ZRVERR_NO_DUAL_SOLUTION;
  return sol_extract_lp(env, lp, stat, objval, x, pi, slack, dj, 0, d->rows - 1, 0, d->cols - 1);
}

int sol_get_objval(localenv *env, lpproblem *lp, double *objval) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (lpq_prob_is_mip(lp)) {
    if (!node_prob_has_mipincumbent(lp)) return ZRVERR_NO_SOLUTION;
    return mipsup_extract_incumbent(env, lp, objval, nullptr, nullptr, 0, -1, 0, -1);
  }
  if (!sol_has_solution(lp)) return ZRVERR_NO_SOLUTION;
  return objval != nullptr ? prob_part_fetch(env, lp, PART_SOLUTION, PARTGET_SOLN_OBJVAL, objval, 0, 0) : 0;
}

int sol_get_x(localenv *env, lpproblem *lp, double *x, int begin, int end) {
  lpproblem *p = nullptr;
  int st = checked_range(env, lp, &p, x, "ZRVgetx", false, begin, end);
  if (st != 0) return st;
  if (lpq_prob_is_mip(p)) {
    st = incumbent_values(p);
    if (st != 0) return st;
  } else if (!sol_has_solution(p)) {
    return ZRVERR_NO_SOLUTION;
  }
  return sol_extract_lp(env, p, nullptr, nullptr, x, nullptr, nullptr, nullptr, 0, -1, begin, end);
}

int sol_get_pi(localenv *env, lpproblem *lp, double *pi, int begin, int end) {
  lpproblem *p = nullptr;
  int st = checked_range(env, lp, &p, pi, "ZRVgetpi", true, begin, end);
  if (st != 0) return st;
  if (lpq_prob_is_mip(p)) return ZRVERR_NOT_FOR_MIP;
  if (!sol_has_solution(p)) return ZRVERR_NO_SOLUTION;
  if (!sol_has_dual_values(p)) return ZRVERR_NO_DUAL_SOLUTION;
  return sol_extract_lp(env, p, nullptr, nullptr, nullptr, pi, nullptr, nullptr, begin, end, 0, -1);
}

int sol_get_dj(localenv *env, lpproblem *lp, double *dj, int begin, int end) {
  lpproblem *p = nullptr;
  int st = checked_range(env, lp, &p, dj, "ZRVgetdj", false, begin, end);
  if (st != 0) return st;
  if (lpq_prob_is_mip(p)) return ZRVERR_NOT_FOR_MIP;
  if (!sol_has_solution(p)) return ZRVERR_NO_SOLUTION;
  if (!sol_has_dual_values(p)) return ZRVERR_NO_DUAL_SOLUTION;
  return sol_extract_lp(env, p, nullptr, nullptr, nullptr, nullptr, nullptr, dj, 0, -1, begin, end);
}

int sol_get_slack(localenv *env, lpproblem *lp, double *slack, int begin, int end) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (bad_range(begin, end, lp->lp->rows)) return ZRVERR_INDEX_RANGE;
  return slacks_of(env, lp, slack, begin, end);
}

int sol_get_ax(localenv *env, lpproblem *lp, double *ax, int begin, int end) {
  if (!sol_has_solution(lp) && !node_prob_has_mipincumbent(lp)) return ZRVERR_NO_SOLUTION;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (bad_range(begin, end, lp->lp->rows)) return ZRVERR_INDEX_RANGE;
  st = slacks_of(env, lp, ax, begin, end);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  const double *rs = scaled(d) ? d->rowscale_inuse : nullptr;
  for (int i = begin; i <= end; ++i) {
    double rhs = rs ? d->rhs[i] * rs[i] : d->rhs[i];
    ax[i - begin] = d->sense[i] == 'R' ? rhs + ax[i - begin] : rhs - ax[i - begin];
  }
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0) * 4);
  return 0;
}

int sol_get_rowinfeas(localenv *env, lpproblem *lp, const double *x, double *out, int begin, int end) {
  int st;
  if (bad_range(begin, end, lp->lp->rows)) return ZRVERR_INDEX_RANGE;
  if (x != nullptr) {
    double *full = nullptr;
    st = mipsup_row_slacks(env, lp, x, &full);
    if (st != 0) return st;
    for (int i = begin; i <= end; ++i) out[i - begin] = full[i];
    mem_env_free(env, &full);
  } else {
    st = prob_refresh(env, lp);
    if (st != 0) return st;
    st = slacks_of(env, lp, out, begin, end);
    if (st != 0) return st;
  }
  const lpdata *d = lp->lp;
  for (int i = begin; i <= end; ++i) {
    double s = out[i - begin];
    if (std::isnan(s)) continue;
    double v = 0.0;
    switch (d->sense[i]) {
      case 'E': v = -s; break;
      case 'L': v = s <= 0 ? -s : 0.0; break;
      case 'G': v = s >= 0 ? -s : 0.0; break;
      case 'R': {
        double r = d->range != nullptr ? d->range[i] : 0.0;
        if (r > 0) v = s > r ? s - r : s < 0 ? s : 0.0;
        else v = s < r ? s - r : s > 0 ? s : 0.0;
        break;
      }
      default: break;
    }
    out[i - begin] = v;
  }
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0) * (x != nullptr ? 7 : 5));
  return 0;
}

int sol_get_colinfeas(localenv *env, lpproblem *lp, const double *x, double *out, int begin, int end) {
  if (end < begin) return 0;
  if (bad_range(begin, end, lp->lp->cols)) return ZRVERR_INDEX_RANGE;
  double *v = static_cast<double *>(mem_env_alloc(env, uint64_t(end - begin + 1) * sizeof(double)));
  if (v == nullptr) return ZRVERR_NO_MEMORY;
  int st = 0;
  if (x != nullptr) {
    for (int j = begin; j <= end; ++j) v[j - begin] = x[j];
  } else {
    st = sol_get_x(env, lp, v, begin, end);
  }
  if (st != 0) {
    mem_env_free(env, &v);
    return st;
  }
  const lpdata *d = lp->lp;
  const double *cs = scaled(d) ? d->colscale_inuse : nullptr;
  for (int j = begin; j <= end; ++j) {
    double l = d->lb[j], u = d->ub[j], a = v[j - begin];
    if (cs && l > -PROB_INFBOUND) l /= cs[j];
    if (cs && u < PROB_INFBOUND) u /= cs[j];
    if (std::isnan(a)) continue;
    char t = d->ctype != nullptr ? d->ctype[j] : 'C';
    double r;
    if (t == 'S' || t == 'N') r = (a <= 0 || (l <= a && a <= u)) ? 0.0 : a > u ? a - u : a - l;
    else r = a < l ? a - l : a > u ? a - u : 0.0;
    out[j - begin] = r;
  }
  mem_env_free(env, &v);
  tick_charge(ticks(env), uint64_t(end - begin + 1) * (x != nullptr ? 9 : 7));
  return 0;
}

int sol_get_method(localenv *, lpproblem *lp, int *status) {
  if (status != nullptr) *status = 0;
  if (lpq_prob_is_mip(lp) && node_prob_has_mipresult(lp)) {
    int st = mipsup_search_status(lp);
    return st >= 120 && st <= 127 ? 11 : 12;
  }
  if (lp != nullptr && lp->soln != nullptr) return static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_METHOD));
  if (status != nullptr) *status = ZRVERR_NO_SOLUTION;
  return 0;
}

int sol_get_solninfo(localenv *env, lpproblem *lp, int *method, int *type, int *pfeas, int *dfeas) {
  int m = -1, t = 0, pf = 0, df = 0;
  int st = prob_refresh(env, lp);
  if (st == 0) {
    if (lpq_prob_is_mip(lp)) {
      int ms = mipsup_search_status(lp);
      bool relax = ms >= 120 && ms <= 127;
      if (node_prob_has_mipincumbent(lp)) {
        t = 3;
        if (!relax) {
          pf = 1;
          df = (ms == 101 || ms == 115) ? 1 : static_cast<int>(prob_part_ask(lp, PART_POOL, PARTASK_POOL_COMPLETE));
        }
      }
      m = relax ? 11 : node_prob_has_mipresult(lp) ? 12 : -1;
    } else if (sol_has_solution(lp)) {
      m = static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_METHOD));
      pf = static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_PFEAS));
      df = static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_DFEAS));
      bool duals = sol_has_dual_values(lp);
      bool basis = prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_BASIS) != 0;
      t = duals ? (basis ? 1 : 2) : 3;
    }
  }
  if (method != nullptr) *method = m;
  if (type != nullptr) *type = t;
  if (pfeas != nullptr) *pfeas = pf;
  if (dfeas != nullptr) *dfeas = df;
  return st;
}

int sol_get_stat(localenv *env, lpproblem *lp, int *status) {
  int st = prob_refresh(env, lp);
  if (status != nullptr) *status = st;
  return st == 0 ? lp->solstat : 0;
}
