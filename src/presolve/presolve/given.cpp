// Objective values and quadratic reduced costs of given vectors, and writing the presolved
// problem of a problem as a SAV file.
#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "io/sav/sav.h"
#include "presolve/presolve/presolve.h"

double presolve_obj_value(lpproblem *lp, const double *x, tickcounter *tc) {
  const lpdata *d = lp->lp;
  const double *cs = d->colscale_inuse != nullptr && d->rowscale_inuse != nullptr ? d->colscale_inuse : nullptr;
  long double v = 0;
  for (int32_t j = 0; j < d->cols; ++j) v += static_cast<long double>(cs != nullptr ? cs[j] * d->obj[j] : d->obj[j]) * x[j];
  tick_charge(tc, 2 * static_cast<uint64_t>(d->cols));
  return static_cast<double>(v) + d->objoffset;
}

double presolve_objfromx(localenv *, lpproblem *lp, const double *x, int *status) {
  // The quadratic part needs the entries of the quadratic objective, which its record does not
  // hold yet: such a problem gets no value rather than a wrong one.
  if (lp->qobj != nullptr) {
    if (status != nullptr) *status = ZRVERR_UNSUPPORTED_OPERATION;
    return 0;
  }
  if (status != nullptr) *status = 0;
  return presolve_obj_value(lp, x, tick_dummy_counter());
}

int presolve_qpdjfrompi(localenv *env, lpproblem *lp, const double *, const double *, double *) {
  if (lp->qobj == nullptr) return ZRVERR_NOT_QP;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  return ZRVERR_UNSUPPORTED_OPERATION;
}

namespace {

// Unscaled while written, scaled again afterwards, whatever happened in between.
class unscaledwhile {
 public:
  unscaledwhile(localenv *env, lpproblem *lp) : env_(env), lp_(lp), scaled_(lpq_prob_is_scaled(lp) != 0) {
    if (scaled_) prob_unscale_data(lp_, tick_env_counter(env_));
  }
  ~unscaledwhile() {
    if (scaled_) prob_apply_scaling(lp_, tick_env_counter(env_));
  }
  unscaledwhile(const unscaledwhile &) = delete;
  unscaledwhile &operator=(const unscaledwhile &) = delete;

 private:
  localenv *env_;
  lpproblem *lp_;
  bool scaled_;
};

int write_reduced(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double *objoff) {
  lpproblem *red = presolve_reduced_problem(lp);
  if (red == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  unscaledwhile a(env, red), b(env, lp);
  const int st = device != nullptr ? sav_write_dev(env, red, filename, device) : sav_write_file(env, red, filename);
  if (st == 0 && objoff != nullptr) *objoff = red->lp->objoffset;
  return st;
}

}  // namespace

int presolve_write_presolved(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double *objoff) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (objoff != nullptr) *objoff = 0;
  if (lpq_presolve_settings_match(env, lp, -1)) return write_reduced(env, lp, filename, device, objoff);
  presolve_free(env, lp);
  // MIP and QP presolve are not available: only linear programs are presolved here.
  if (lpq_prob_is_mip(lp) || lpq_prob_is_qp_class(lp) || lpq_prob_is_qcp_class(lp)) return ZRVERR_UNSUPPORTED_OPERATION;
  {
    unscaledwhile u(env, lp);
    st = presolve_lp_driver(env, lp, -1);
    if (st == 0) st = write_reduced(env, lp, filename, device, objoff);
    presolve_free(env, lp);
  }
  return st;
}
