#include "quadratic/qcp/qcp.h"

#include "core/problem/probrec.h"

int qcp_count(localenv *, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr || lp->self != lp || lp->qcons == nullptr) return 0;
  return lp->qcons->count;
}
