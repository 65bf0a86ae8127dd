// Work records shared by the sensitivity engines.
#pragma once

#include <cstdint>

#include "core/env/memory.h"
#include "lp/splx/splx.h"

struct lpdata;

// Per basis position: the limits the basic variable must stay within, and their finiteness
// codes (2 exactly 0, 1 finite, 0 infinite: never in a ratio test).
struct sa_basic_limits {
  explicit sa_basic_limits(localenv *env) : lo(env), up(env), lofin(env), upfin(env) {}
  mem_array<double> lo, up;
  mem_array<int32_t> lofin, upfin;
};
int sa_basic_limits_build(localenv *env, lpproblem *lp, sa_basic_limits *t);

// Solves w = inv(B) a with the factor's sparse FTRAN: a unit column or a column of [A I].
struct sa_solver {
  localenv *env = nullptr;
  lpproblem *lp = nullptr;
  tickcounter *tc = nullptr;
  sparsevec w{};
  packedvec a{};
  int init(localenv *env, lpproblem *lp);
  ~sa_solver();
  int unit(int32_t row);
  int column(int32_t k);
};

// The checks after the refresh: a simplex solution (1217), the status (1260) and the factor
// (1258) in the order of the engine, the range under the entry's name (1200).
int sa_check(localenv *env, lpproblem *lp, int begin, int end, int count, const char *routine, bool objective);
// Right-hand-side change limits [dmin, dmax] for the solve w of a unit column.
void sa_rhs_ratio(const sa_basic_limits &t, const solnrec *s, const sparsevec &w, double *dmin, double *dmax);
// A slack (an 'L' or 'G' row's) rather than a logical fixed at 0.
bool sa_is_slack(const lpdata *d, int32_t k);
// Per row: the basis position of its range, slack or logical column (-1 when nonbasic) and its
// status (1 basic, else 0 or 2).
void sa_row_statuses(const lpproblem *lp, int32_t *pos, int32_t *rstat);
