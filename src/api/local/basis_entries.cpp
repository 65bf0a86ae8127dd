// Basis, start and norm entry points: the problem resolved (for reading or for a change, both
// through its fixed child), what the entry needs of the basis tested, one operation, one report.
#include "api/local/frame.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

namespace {

// The problem brought up to date and holding a basis (1262 otherwise).
int refreshed_with_basis(localenv *env, lpproblem *lp) {
  int status = prob_refresh(env, lp);
  if (status == 0 && !lpq_prob_has_basis(lp)) status = ZRVERR_NO_BASIS;
  return status;
}

bool data_check_on(localenv *env) { return param_int_or(env, PARAM_Read_DataCheck, 0) != 0; }

// The handle itself tested (1009, 1023) without a report; the problem-only entry points.
int tested_silently(localenv *env, lpproblem *lp) {
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && !lpq_prob_is_not_fixed(lp)) status = ZRVERR_NOT_SINGLE_PROBLEM;
  return status;
}

} // namespace

int local_getbase(ZRVCENVptr env, ZRVCLPptr lp, int *cstat, int *rstat) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = refreshed_with_basis(e, p);
    return status != 0 ? status : lpq_get_base(e, p, cstat, rstat);
  });
}

int local_copybase(ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return lpq_copy_basis(e, p, cstat, rstat); });
}

int local_copystart(ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat, const double *cprim,
                    const double *rprim, const double *cdual, const double *rdual) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return lpq_copystart(e, p, cstat, rstat, cprim, rprim, cdual, rdual);
  });
}

int local_Ecangetbase(ZRVCENVptr handle, ZRVCLPptr handle_lp) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = tested_silently(env, lp);
  int answer = 0;
  if (status == 0) answer = lpq_can_get_base(env, lp, &status);
  frame_report(env, status);
  return status == 0 ? answer : 0;
}

int local_copybasednorms(ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat, const double *dnorm) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (cstat == nullptr || rstat == nullptr || dnorm == nullptr) return int(ZRVERR_NULL_POINTER);
    return lpq_copy_basis_dnorms(e, p, cstat, rstat, dnorm);
  });
}

int local_copydnorms(ZRVCENVptr env, ZRVLPptr lp, const double *norm, const int *head, int len) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = refreshed_with_basis(e, p);
    if (status == 0 && (norm == nullptr || head == nullptr)) status = ZRVERR_NULL_POINTER;
    const int rows = lpq_get_numrows(e, p), cols = lpq_get_numcols(e, p);
    // The caller's arrays are read only as far as the problem's rows reach.
    const int64_t readable = len < rows ? len : rows;
    if (status == 0 && data_check_on(e)) status = prob_check_nan_inf(e, readable, norm);
    if (status == 0) status = prob_check_mixed_indices(e, 'c', -rows - 1, cols, readable, head);
    if (status == 0 && len > rows) status = ZRVERR_ARRAY_TOO_LONG;
    if (status == 0) status = lpq_copy_dnorms(e, p, norm, head, len);
    return status;
  });
}

int local_copypnorms(ZRVCENVptr env, ZRVLPptr lp, const double *cnorm, const double *rnorm, int len) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = refreshed_with_basis(e, p);
    if (status == 0 && (cnorm == nullptr || rnorm == nullptr)) status = ZRVERR_NULL_POINTER;
    const int rows = lpq_get_numrows(e, p), cols = lpq_get_numcols(e, p);
    const int64_t readable = len < cols ? len : cols;
    if (status == 0 && data_check_on(e)) status = prob_check_nan_inf(e, readable, cnorm);
    if (status == 0 && data_check_on(e)) status = prob_check_nan_inf(e, rows, rnorm);
    if (status == 0 && len > cols) status = ZRVERR_ARRAY_TOO_LONG;
    if (status == 0) status = lpq_copy_pnorms(e, p, cnorm, rnorm, len);
    return status;
  });
}

int local_getbasednorms(ZRVCENVptr env, ZRVCLPptr lp, int *cstat, int *rstat, double *dnorm) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (cstat == nullptr || rstat == nullptr || dnorm == nullptr) return int(ZRVERR_NULL_POINTER);
    return lpq_get_basednorms(e, p, cstat, rstat, dnorm);
  });
}

int local_getdnorms(ZRVCENVptr env, ZRVCLPptr lp, double *norm, int *head, int *len_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = prob_refresh(e, p);
    if (status == 0 && !lpq_prob_has_dnorms(p)) status = ZRVERR_NO_NORMS;
    return status != 0 ? status : lpq_get_dnorms(e, p, norm, head, len_p);
  });
}

int local_getpnorms(ZRVCENVptr env, ZRVCLPptr lp, double *cnorm, double *rnorm, int *len_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = prob_refresh(e, p);
    if (status == 0 && !lpq_prob_has_pnorms(p)) status = ZRVERR_NO_NORMS;
    return status != 0 ? status : lpq_get_pnorms(e, p, cnorm, rnorm, len_p);
  });
}

// Nothing of these two is reported.
int local_killpnorms(ZRVCENVptr handle, ZRVLPptr handle_lp) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = tested_silently(env, lp);
  if (status == 0) status = lpq_kill_pnorms(env, lp);
  return status < 0 ? -status : status;
}

int local_getpsbcnt(ZRVCENVptr env, ZRVCLPptr lp) { return frame_value_or_zero(env, lp, sol_get_psbcnt); }
int local_getdsbcnt(ZRVCENVptr env, ZRVCLPptr lp) { return frame_value_or_zero(env, lp, sol_get_dsbcnt); }

int local_getijdiv(ZRVCENVptr env, ZRVCLPptr lp, int *idiv_p, int *jdiv_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return sol_get_ijdiv(e, p, idiv_p, jdiv_p); });
}
