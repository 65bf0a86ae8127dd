// Entry points of presolve: implied bounds by propagation, objective values and quadratic reduced
// costs of given vectors, and the presolved-problem writer.
#include "api/local/frame.h"
#include "api/optimize/optimize.h"
#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/modify.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"
#include "presolve/prop/prop.h"

int local_basicpresolve(ZRVCENVptr handle, ZRVLPptr handle_lp, double *redlb, double *redub, int *rstat) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = prob_refresh(env, lp);
  if (status == 0) status = prop_basic_presolve(env, lp, redlb, redub, rstat);
  return frame_report(env, status);
}

double local_Eobjfromx(ZRVCENVptr handle, ZRVCLPptr handle_lp, const double *x) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && x == nullptr) status = ZRVERR_NULL_POINTER;
  double v = 0;
  if (status == 0) v = presolve_objfromx(env, lp, x, &status);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return v;
}

int local_qpdjfrompi(ZRVCENVptr handle, ZRVCLPptr handle_lp, const double *pi, const double *x, double *dj) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && (pi == nullptr || x == nullptr || dj == nullptr)) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = presolve_qpdjfrompi(env, lp, pi, x, dj);
  return frame_report(env, status);
}

namespace {

int preslv_write(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *filename, iodevice *device, bool devform,
                 double *objoff) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && devform && device == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0 && filename == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = presolve_write_presolved(env, lp, filename, device, objoff);
  return frame_report(env, status);
}

}  // namespace

int local_preslvwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename, double *objoff) {
  return preslv_write(env, lp, filename, nullptr, false, objoff);
}

int local_Epreslvwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double *objoff) {
  return preslv_write(env, frame_lp(lp), filename, reinterpret_cast<iodevice *>(device), true, objoff);
}

// ---------------------------------------------------------------------------------------------
// Presolve status, the presolved problem, and crush and uncrush of vectors.

namespace {

// E, 1009, 1023, then one operation on the problem itself; one report of a failing status.
template <typename Op> int on_presolved(ZRVCENVptr handle, ZRVCLPptr handle_lp, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// Original index of a presolved column or row: a failing check is reported and answers 0.
template <typename Op> int orig_index(ZRVCENVptr handle, ZRVCLPptr handle_lp, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  int v = 0;
  if (status == 0) v = op(env, lp, &status);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return v;
}

}  // namespace

int local_getprestat(ZRVCENVptr env, ZRVCLPptr lp, int *prestat, int *pcstat, int *prstat, int *ocstat, int *orstat) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    return postsolve_getprestat(e, p, prestat, pcstat, prstat, ocstat, orstat);
  });
}

int local_getredlp(ZRVCENVptr env, ZRVCLPptr lp, ZRVCLPptr *redlp) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (redlp == nullptr) return static_cast<int>(ZRVERR_NULL_POINTER);
    lpproblem *red = nullptr;
    int st = postsolve_getredlp(e, p, &red);
    *redlp = reinterpret_cast<ZRVCLPptr>(red);
    return st;
  });
}

int local_freepresolve(ZRVCENVptr env, ZRVLPptr lp) {
  return on_presolved(env, lp, [](localenv *e, lpproblem *p) { return postsolve_freepresolve(e, p); });
}

int local_Egetorigcolind(ZRVCENVptr env, ZRVCLPptr lp, int col) {
  return orig_index(env, lp, [col](localenv *e, lpproblem *p, int *st) { return postsolve_orig_colind(e, p, col, st); });
}

int local_Egetorigrowind(ZRVCENVptr env, ZRVCLPptr lp, int row) {
  return orig_index(env, lp, [row](localenv *e, lpproblem *p, int *st) { return postsolve_orig_rowind(e, p, row, st); });
}

int local_crushx(ZRVCENVptr handle, ZRVCLPptr handle_lp, const double *x, double *prex) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && (x == nullptr || prex == nullptr)) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = prob_refresh(env, lp);
  if (status == 0) status = postsolve_crushx(env, lp, x, prex);
  // A map that no longer covers the problem is the caller's to handle, without a message.
  if (status == ZRVERR_INTERNAL_MAP_SHORT) return status;
  return frame_report(env, status);
}

int local_crushpi(ZRVCENVptr env, ZRVCLPptr lp, const double *pi, double *prepi) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (pi == nullptr || prepi == nullptr) return static_cast<int>(ZRVERR_NULL_POINTER);
    int st = prob_refresh(e, p);
    return st != 0 ? st : postsolve_crushpi(e, p, pi, prepi);
  });
}

int local_uncrushx(ZRVCENVptr env, ZRVCLPptr lp, double *x, const double *prex) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) { return postsolve_uncrushx(e, p, x, prex); });
}

int local_uncrushpi(ZRVCENVptr env, ZRVCLPptr lp, double *pi, const double *prepi) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (lpq_prob_has_qobj(p)) return static_cast<int>(ZRVERR_NOT_FOR_QP);
    if (pi == nullptr || prepi == nullptr) return static_cast<int>(ZRVERR_NULL_POINTER);
    int st = prob_refresh(e, p);
    return st != 0 ? st : postsolve_uncrushpi(e, p, pi, prepi, nullptr);
  });
}

int local_qpuncrushpi(ZRVCENVptr env, ZRVCLPptr lp, double *pi, const double *prepi, const double *x) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (!lpq_prob_has_qobj(p)) return static_cast<int>(ZRVERR_NOT_QP);
    if (x == nullptr) return static_cast<int>(ZRVERR_NULL_POINTER);
    int st = prob_refresh(e, p);
    return st != 0 ? st : postsolve_uncrushpi(e, p, pi, prepi, x);
  });
}

int local_crushform(ZRVCENVptr env, ZRVCLPptr lp, int len, const int *ind, const double *val, int *plen,
                    double *poffset, int *pind, double *pval) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    return postsolve_crushform(e, p, len, ind, val, plen, poffset, pind, pval);
  });
}

int local_uncrushform(ZRVCENVptr env, ZRVCLPptr lp, int plen, const int *pind, const double *pval, int *len,
                      double *offset, int *ind, double *val) {
  return on_presolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (plen < 0) return static_cast<int>(ZRVERR_BAD_ARGUMENT);
    if (pind == nullptr || pval == nullptr || len == nullptr || offset == nullptr || ind == nullptr || val == nullptr)
      return static_cast<int>(ZRVERR_NULL_POINTER);
    return postsolve_uncrushform(e, p, plen, pind, pval, len, offset, ind, val);
  });
}

int local_presolve(ZRVCENVptr handle, ZRVLPptr handle_lp, int method) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0) status = opt_frame(env, lp, [&] {
    int st = prob_refresh(env, lp);
    return st != 0 ? st : postsolve_run_presolve(env, lp, method);
  });
  return frame_report(env, status);
}

// ---------------------------------------------------------------------------------------------
// Changes made to the problem and, while its presolve record allows, to its presolved problem.

int local_preaddrows(ZRVCENVptr handle, ZRVLPptr handle_lp, int rcnt, int nzcnt, const double *rhs, const char *sense,
                     const int *rmatbeg, const int *rmatind, const double *rmatval, char **rowname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && (rcnt < 0 || nzcnt < 0)) status = ZRVERR_BAD_ARGUMENT;
  framewide beg(env);
  framenames rows(env);
  if (status == 0) status = beg.widen(rmatbeg, rcnt);
  if (status == 0) status = rows.convert(rowname, rcnt);
  if (status == 0) status = prob_preaddrows(env, lp, rcnt, nzcnt, rhs, sense, beg.get(), rmatind, rmatval, rows.get());
  return frame_report(env, status);
}

int local_prechgobj(ZRVCENVptr handle, ZRVLPptr handle_lp, int cnt, const int *indices, const double *values) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0 && (indices == nullptr || values == nullptr)) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = prob_prechgobj(env, lp, cnt, indices, values);
  return frame_report(env, status);
}

int local_tightenbds(ZRVCENVptr handle, ZRVLPptr handle_lp, int cnt, const int *indices, const char *lu,
                     const double *bd) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  // A fixed-type problem is not refused here.
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0) status = prob_tightenbds(env, lp, cnt, indices, lu, bd);
  return frame_report(env, status);
}
