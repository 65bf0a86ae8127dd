#include "quadratic/qcp/qcp.h"

#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

int qcp_count(localenv *, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr || lp->self != lp || lp->qcons == nullptr) return 0;
  return lp->qcons->count;
}

namespace {

// The problem holds only the list head so far; it goes as one block.
void qcons_release(localenv *env, lpproblem *lp) { mem_env_free(env, &lp->qcons); }

void qcons_discard(localenv *env, lpproblem *lp, int) { qcons_release(env, lp); }

int64_t qcons_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_QCONSTRS_COUNT && lp->qcons != nullptr ? lp->qcons->count : 0;
}

// A clone gets the list head without the constraints: the problem module refuses to clone a
// source that has any, since they have no copy routine in this build.
int qcons_copy(localenv *env, lpproblem *dst, const lpproblem *src) {
  if (src->qcons == nullptr) return 0;
  if (int st = mem_env_copy(env, &dst->qcons, src->qcons); st != 0) return st;
  dst->qcons->items = nullptr;
  return 0;
}

const probpartops qcons_part = {"quadratic constraints", qcons_release, qcons_discard, qcons_ask, nullptr,
                                nullptr, nullptr, qcons_copy};
const bool registered = prob_part_register(PART_QCONSTRS, &qcons_part);

}  // namespace
