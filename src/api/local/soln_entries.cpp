// Solution and status getters: the solution record (or a MIP's incumbent) read through the
// problem, resolved to its fixed child where it has one.
#include "api/local/frame.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "lp/splx/splx.h"
#include "presolve/presolve/presolve.h"

namespace {

// Rows ranges that the entry point tests itself before the operation.
template <typename Op>
int row_range(ZRVCENVptr handle, ZRVCLPptr handle_lp, double *out, int begin, int end, const char *routine, Op op) {
  return frame_value_array(handle, handle_lp, out, [&](localenv *e, lpproblem *p) {
    if (!err_check_begin_end(e, routine, begin, end, 0, lpq_get_numrows(e, p))) return ZRVERR_INDEX_RANGE;
    return op(e, p);
  });
}

} // namespace

int local_solution(ZRVCENVptr env, ZRVCLPptr lp, int *lpstat_p, double *objval_p, double *x, double *pi,
                   double *slack, double *dj) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return sol_get_solution(e, p, lpstat_p, objval_p, x, pi, slack, dj);
  });
}

int local_solninfo(ZRVCENVptr env, ZRVCLPptr lp, int *method_p, int *type_p, int *pfeas_p, int *dfeas_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return sol_get_solninfo(e, p, method_p, type_p, pfeas_p, dfeas_p);
  });
}

int local_getobjval(ZRVCENVptr env, ZRVCLPptr lp, double *objval_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return sol_get_objval(e, p, objval_p); });
}

// These test their ranges inside the operation, under the entry point's name.
int local_getx(ZRVCENVptr env, ZRVCLPptr lp, double *x, int begin, int end) {
  return frame_value_array(env, lp, x, [&](localenv *e, lpproblem *p) { return sol_get_x(e, p, x, begin, end); });
}
int local_getpi(ZRVCENVptr env, ZRVCLPptr lp, double *pi, int begin, int end) {
  return frame_value_array(env, lp, pi, [&](localenv *e, lpproblem *p) { return sol_get_pi(e, p, pi, begin, end); });
}
int local_getdj(ZRVCENVptr env, ZRVCLPptr lp, double *dj, int begin, int end) {
  return frame_value_array(env, lp, dj, [&](localenv *e, lpproblem *p) { return sol_get_dj(e, p, dj, begin, end); });
}

int local_getslack(ZRVCENVptr env, ZRVCLPptr lp, double *slack, int begin, int end) {
  return row_range(env, lp, slack, begin, end, "ZRVgetslack",
                   [&](localenv *e, lpproblem *p) { return sol_get_slack(e, p, slack, begin, end); });
}
int local_getax(ZRVCENVptr env, ZRVCLPptr lp, double *x, int begin, int end) {
  return row_range(env, lp, x, begin, end, "ZRVgetax",
                   [&](localenv *e, lpproblem *p) { return sol_get_ax(e, p, x, begin, end); });
}

// The solution status word of the resolved problem, brought up to date first; 0 after a failure.
int local_getstat(ZRVCENVptr handle, ZRVCLPptr handle_lp) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0) status = prob_refresh(env, lp);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return lp->solstat;
}

namespace {

// A counter of the last solve, kept only by the kinds of solution that `has` accepts; it leaves
// through the int narrowing, which prints the overflow.  0 after a reported failure.
template <typename Has>
int solve_counter(ZRVCENVptr handle, ZRVCLPptr handle_lp, int which, bool refresh, Has has) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && refresh) status = prob_refresh(env, lp);
  if (status == 0 && (!has(lp) || lp->soln == nullptr)) status = ZRVERR_NO_SOLUTION;
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return err_clamp_int_report(env, lp->soln->counters[which]);
}

// The getters that repeat the solution test themselves: their status is reported and the
// counter returned all the same.
int repeated_counter(ZRVCENVptr handle, ZRVCLPptr handle_lp, int64_t (*get)(localenv *, lpproblem *, int *)) {
  return err_clamp_int_report(frame_env(handle), frame_value_or_zero(handle, handle_lp, get));
}

bool simplex_or_barrier(const lpproblem *p) {
  return sol_has_simplex_solution(p) || sol_has_barrier_solution(p);
}
bool simplex_kinds(const lpproblem *p) { return sol_has_simplex_solution(p) || sol_has_qp_simplex_solution(p); }
bool any_record(const lpproblem *p) { return lpq_prob_has_solution_record(p); }

} // namespace

int local_getitcnt(ZRVCENVptr env, ZRVCLPptr lp) { return repeated_counter(env, lp, sol_get_itcnt); }
int local_getbaritcnt(ZRVCENVptr env, ZRVCLPptr lp) { return repeated_counter(env, lp, sol_get_baritcnt); }
int local_getphase1cnt(ZRVCENVptr env, ZRVCLPptr lp) {
  return solve_counter(env, lp, SOLN_CTR_PHASE1, true, simplex_kinds);
}
// The sifting counters need no refresh: any solution record holds them.
int local_getsiftitcnt(ZRVCENVptr env, ZRVCLPptr lp) { return solve_counter(env, lp, SOLN_CTR_SIFT, false, any_record); }
int local_getsiftphase1cnt(ZRVCENVptr env, ZRVCLPptr lp) {
  return solve_counter(env, lp, SOLN_CTR_SIFTPHASE1, false, any_record);
}
int local_getcrossppushcnt(ZRVCENVptr env, ZRVCLPptr lp) {
  return solve_counter(env, lp, SOLN_CTR_XPPUSH, true, simplex_or_barrier);
}
int local_getcrosspexchcnt(ZRVCENVptr env, ZRVCLPptr lp) {
  return solve_counter(env, lp, SOLN_CTR_XPEXCH, true, simplex_or_barrier);
}
int local_getcrossdpushcnt(ZRVCENVptr env, ZRVCLPptr lp) {
  return solve_counter(env, lp, SOLN_CTR_XDPUSH, true, simplex_or_barrier);
}
int local_getcrossdexchcnt(ZRVCENVptr env, ZRVCLPptr lp) {
  return solve_counter(env, lp, SOLN_CTR_XDEXCH, true, simplex_or_barrier);
}

// Drops the problem's scaling; no status of this entry is printed.
int local_unscaleprob(ZRVCENVptr handle, ZRVLPptr handle_lp) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0) status = prob_unscale(env, lp);
  return status < 0 ? -status : status;
}

namespace {

// Computations from the caller's vectors test the handle itself: 1009, then 1023.  The vectors
// are required: the computation reads and writes whole arrays.
template <typename Op>
int from_vectors(ZRVCENVptr handle, ZRVCLPptr handle_lp, bool inside_ok, bool given, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (inside_ok && status == ZRVERR_IN_INFOCALLBACK) status = 0;
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && !lpq_prob_is_not_fixed(lp)) status = ZRVERR_NOT_SINGLE_PROBLEM;
  if (status == 0 && !given) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

} // namespace

// Slacks also serve informational callbacks.
int local_slackfromx(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *slack) {
  return from_vectors(env, lp, true, x != nullptr && slack != nullptr,
                      [&](localenv *e, lpproblem *p) { return presolve_slackfromx(e, p, x, slack, 0); });
}
int local_djfrompi(ZRVCENVptr env, ZRVCLPptr lp, const double *pi, double *dj) {
  return from_vectors(env, lp, false, pi != nullptr && dj != nullptr,
                      [&](localenv *e, lpproblem *p) { return presolve_djfrompi(e, p, pi, dj); });
}
