#include "tools/conflict/conflict.h"

// Problems hold no refiner result block yet: nothing to free.
void conflict_free_result(localenv *, lpproblem *) {}
