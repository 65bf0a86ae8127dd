// Inside postsolve: the replay walk with the switch the row-dual uncrush needs, and the row
// slacks of the original problem from column values.
#pragma once

#include <cstdint>

#include "core/env/ticks.h"

struct localenv;
struct lpproblem;
struct lpdata;

// noprimal: x holds no primal values of the original problem (records that need them are skipped
// and the replay marked inexact).
int postsolve_replay_walk(localenv *env, lpproblem *lp, int32_t *rowstat, int32_t *colstat, double *x,
                          double *slack, double *pi, double *dj, int valuedriven, int fillfixed, int signfirst,
                          int split, int noprimal);
// slack = rhs - A x over the first ncols columns (range columns included), in caller units.
int postsolve_row_slacks(const lpdata *d, const double *x, int32_t ncols, double *slack, tickcounter *tc);
