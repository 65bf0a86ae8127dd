#include "tools/conflict/conflict.h"

#include "core/problem/parts.h"

// Problems hold no refiner result block yet: nothing to free.
void conflict_free_result(localenv *, lpproblem *) {}

namespace {

void conflict_discard(localenv *env, lpproblem *lp, int) { conflict_free_result(env, lp); }

const probpartops conflict_part = {"conflict", conflict_free_result, conflict_discard, nullptr, nullptr, nullptr, nullptr, nullptr};
const bool registered = prob_part_register(PART_CONFLICT, &conflict_part);

}  // namespace
