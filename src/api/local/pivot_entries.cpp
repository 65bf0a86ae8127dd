// Pivoting and basis-check entry points: the problem resolved, refused when it is mixed-integer or
// quadratic, what the entry needs of the factor tested, then one simplex operation.  A pivot the
// factor update refuses (9003) leaves these entries as 1267.
#include "api/local/frame.h"
#include "api/optimize/optimize.h"
#include "core/problem/cache.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"

namespace {

int illegal_pivot_as_1267(int status) { return status == ZRVERR_INTERNAL_PIVOT_REJECTED ? ZRVERR_BAD_PIVOT : status; }

// MIP 1017, quadratic objective 1018, quadratic constraints 1031.
int linear_continuous(const lpproblem *lp) {
  if (lpq_prob_is_mip(lp)) return ZRVERR_NOT_FOR_MIP;
  if (lpq_prob_has_qobj(lp)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_qcp_class(lp)) return ZRVERR_NOT_FOR_QCP;
  return 0;
}

// The basis checks: an output required, the problem's kind, the check.
template <typename Op> int basis_check(ZRVCENVptr env, ZRVLPptr lp, const int *out, Op op) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = out == nullptr ? ZRVERR_NULL_POINTER : linear_continuous(p);
    return status != 0 ? status : illegal_pivot_as_1267(op(e, p));
  });
}

// The two ratio tests: refreshed, linear and continuous, factored, the index list given and its
// count not negative.
template <typename Op> int ratio_test(ZRVCENVptr env, ZRVLPptr lp, const int *indices, int cnt, Op op) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = prob_refresh(e, p);
    if (status == 0) status = linear_continuous(p);
    if (status == 0 && !lpq_prob_has_factor(p)) status = ZRVERR_NO_FACTOR;
    if (status == 0 && indices == nullptr) status = ZRVERR_NULL_POINTER;
    if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
    return status != 0 ? status : illegal_pivot_as_1267(op(e, p));
  });
}

} // namespace

int local_checkpfeas(ZRVCENVptr env, ZRVLPptr lp, int *infeas_p) {
  return basis_check(env, lp, infeas_p, [&](localenv *e, lpproblem *p) { return opt_engines()->checkpfeas(e, p, infeas_p); });
}
int local_checkdfeas(ZRVCENVptr env, ZRVLPptr lp, int *infeas_p) {
  return basis_check(env, lp, infeas_p, [&](localenv *e, lpproblem *p) { return opt_engines()->checkdfeas(e, p, infeas_p); });
}
int local_checksoln(ZRVCENVptr env, ZRVLPptr lp, int *lpstatus_p) {
  return basis_check(env, lp, lpstatus_p, [&](localenv *e, lpproblem *p) { return opt_engines()->checksoln(e, p, lpstatus_p); });
}

int local_pratio(ZRVCENVptr env, ZRVLPptr lp, int *indices, int cnt, double *downratio, double *upratio,
                 int *downleave, int *upleave, int *downleavestatus, int *upleavestatus, int *downstatus,
                 int *upstatus) {
  return ratio_test(env, lp, indices, cnt, [&](localenv *e, lpproblem *p) {
    return opt_engines()->pratio(e, p, indices, cnt, downratio, upratio, downleave, upleave, downleavestatus,
                                 upleavestatus, downstatus, upstatus);
  });
}

int local_dratio(ZRVCENVptr env, ZRVLPptr lp, int *indices, int cnt, double *downratio, double *upratio,
                 int *downenter, int *upenter, int *downstatus, int *upstatus) {
  return ratio_test(env, lp, indices, cnt, [&](localenv *e, lpproblem *p) {
    return opt_engines()->dratio(e, p, indices, cnt, downratio, upratio, downenter, upenter, downstatus, upstatus);
  });
}

int local_mdleave(ZRVCENVptr env, ZRVLPptr lp, const int *goodlist, int goodlen, double *downratio, double *upratio) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (goodlen < 0) return int(ZRVERR_BAD_ARGUMENT);
    if (goodlen > 0 && (goodlist == nullptr || downratio == nullptr || upratio == nullptr))
      return int(ZRVERR_NULL_POINTER);
    return illegal_pivot_as_1267(opt_engines()->mdleave(e, p, goodlist, goodlen, downratio, upratio));
  });
}

int local_pivot(ZRVCENVptr env, ZRVLPptr lp, int jenter, int jleave, int leavestat) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return opt_engines()->pivot(e, p, jenter, jleave, leavestat); });
}
int local_setphase2(ZRVCENVptr env, ZRVLPptr lp) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return illegal_pivot_as_1267(opt_engines()->setphase2(e, p)); });
}

int local_getgrad(ZRVCENVptr env, ZRVCLPptr lp, int j, int *head, double *y) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = prob_refresh(e, p);
    return status != 0 ? status : lpq_get_grad(e, p, j, head, y);
  });
}
