#include "barrier/barrier/barrier.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

void bar_free_probdata(localenv *env, lpproblem *lp) {
  if (lp != nullptr && lp->self == lp) mem_env_free(env, &lp->barrier);
}

namespace {

void barrier_discard(localenv *env, lpproblem *lp, int) { bar_free_probdata(env, lp); }

const probpartops barrier_part = {"barrier", bar_free_probdata, barrier_discard, nullptr, nullptr, nullptr, nullptr, nullptr};
const bool registered = prob_part_register(PART_BARRIER, &barrier_part);

}  // namespace
