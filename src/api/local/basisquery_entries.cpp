// Entries of the advanced basis interface: the checks every family makes (environment, problem,
// fixed-type child, required arrays and row indices), then one call of the dual simplex's worker.
#include "api/local/frame.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"

namespace {

// A row of the basis inverse: the 1205 or 1206 line names the entry before the 1200 report.
int row_index(localenv *env, lpproblem *lp, int i, const char *routine) {
  return err_check_begin_end(env, routine, i, i, 0, lpq_get_numrows(env, lp)) ? 0 : ZRVERR_INDEX_RANGE;
}

}  // namespace

int local_getbhead(ZRVCENVptr env, ZRVCLPptr lp, int *head, double *x) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return dual_getbhead(e, p, head, x); });
}

int local_binvcol(ZRVCENVptr env, ZRVCLPptr lp, int j, double *x) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (x == nullptr) return ZRVERR_NULL_POINTER;
    const int st = row_index(e, p, j, "ZRVbinvcol");
    return st != 0 ? st : dual_binvcol(e, p, j, x);
  });
}

int local_binvrow(ZRVCENVptr env, ZRVCLPptr lp, int i, double *y) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (y == nullptr) return ZRVERR_NULL_POINTER;
    const int st = row_index(e, p, i, "ZRVbinvrow");
    return st != 0 ? st : dual_binvrow(e, p, i, y);
  });
}

int local_binvacol(ZRVCENVptr env, ZRVCLPptr lp, int j, double *x) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return x == nullptr ? ZRVERR_NULL_POINTER : dual_binvacol(e, p, j, x, "ZRVbinvacol");
  });
}

int local_binvarow(ZRVCENVptr env, ZRVCLPptr lp, int i, double *z) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (z == nullptr) return ZRVERR_NULL_POINTER;
    const int st = row_index(e, p, i, "ZRVbinvarow");
    return st != 0 ? st : dual_binvarow(e, p, i, z);
  });
}

int local_ftran(ZRVCENVptr env, ZRVCLPptr lp, double *x) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return x == nullptr ? ZRVERR_NULL_POINTER : dual_ftran(e, p, x);
  });
}

int local_btran(ZRVCENVptr env, ZRVCLPptr lp, double *y) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return y == nullptr ? ZRVERR_NULL_POINTER : dual_btran(e, p, y);
  });
}

int local_getijrow(ZRVCENVptr env, ZRVCLPptr lp, int i, int j, int *row_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) { return dual_getijrow(e, p, i, j, row_p); });
}

int local_getweight(ZRVCENVptr env, ZRVCLPptr lp, int rcnt, const int *rmatbeg, const int *rmatind,
                    const double *rmatval, double *weight, int dpriind) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = prob_refresh(e, p);
    if (status != 0) return status;
    if (rcnt < 0) return int(ZRVERR_BAD_ARGUMENT);
    if (rcnt > 0 && rmatbeg == nullptr) return int(ZRVERR_NULL_POINTER);
    framewide beg(e);
    const int st = rcnt > 0 ? beg.widen(rmatbeg, int64_t{rcnt} + 1) : 0;
    if (st != 0) return st;
    return dual_getweight(e, p, rcnt, beg.get(), rmatind, rmatval, weight, dpriind);
  });
}

// The first triple of the entry is the columns', the second the rows', in every family.
int local_copypartialbase(ZRVCENVptr env, ZRVLPptr lp, int ccnt, const int *cindices, const int *cstat, int rcnt,
                          const int *rindices, const int *rstat) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return dual_copypartialbase(e, p, ccnt, cindices, cstat, rcnt, rindices, rstat);
  });
}

int local_dualfarkas(ZRVCENVptr env, ZRVCLPptr lp, double *y, double *proof_p) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (lpq_prob_is_qp_class(p)) return ZRVERR_NOT_FOR_QP;
    if (lpq_prob_is_qcp_class(p)) return ZRVERR_NOT_FOR_QCP;
    return dual_farkas(e, p, y, proof_p);
  });
}

int local_getray(ZRVCENVptr env, ZRVCLPptr lp, double *z) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return z == nullptr ? ZRVERR_NULL_POINTER : dual_getray(e, p, z);
  });
}
