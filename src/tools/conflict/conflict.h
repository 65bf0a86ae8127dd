// Conflict refiner: its result block is not kept with problems yet, so freeing it does nothing.
#pragma once

struct localenv;
struct lpproblem;

void conflict_free_result(localenv *env, lpproblem *lp);
