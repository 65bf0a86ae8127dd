// The objective offset of the LP data, for the basis interface.
#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "lp/dual/dual.h"

int dual_getobjoffset(localenv *env, lpproblem *lp, double *offset) {
  if (offset == nullptr) return ZRVERR_NULL_POINTER;
  int status = prob_refresh(env, lp);
  if (status == 0) *offset = lp->lp->objoffset;
  return status;
}
