#include "barrier/barrier/barrier.h"

#include "core/env/env.h"
#include "core/problem/problem.h"

void bar_free_probdata(localenv *env, lpproblem *lp) {
  if (lp != nullptr && lp->self == lp) mem_env_free(env, &lp->barrier);
}
