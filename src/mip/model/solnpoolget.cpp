// Reading members of a problem's solution pool.
#include <cstdio>

#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "zorva.h"

namespace {

int member_status(lpproblem *lp, int index) {
  if (lp->pool == nullptr) return ZRVERR_NO_SOLUTION_POOL;
  return index >= solnpool_prob_num_solns(nullptr, lp) ? ZRVERR_INDEX_RANGE : 0;
}
} // namespace

int solnpool_prob_num_solns(localenv *, lpproblem *) { return 0; }

int solnpool_get_x(localenv *env, lpproblem *lp, int index, double *x, int begin, int end) {
  if (index == -1) return sol_get_x(env, lp, x, begin, end);
  if (index < -1) return ZRVERR_INDEX_RANGE;
  return member_status(lp, index);
}

int solnpool_get_objval(localenv *env, lpproblem *lp, int index, double *objval) {
  if (index == -1) return sol_get_objval(env, lp, objval);
  if (index < -1) return ZRVERR_INDEX_RANGE;
  return member_status(lp, index);
}

const char *solnpool_soln_name(const lpproblem *lp, int index, char *buf) {
  if (index == -1 && node_prob_has_mipincumbent(lp)) return "incumbent";
  std::snprintf(buf, 16, "p%d", index + 1);
  return buf;
}
