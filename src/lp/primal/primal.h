// Primal simplex, crossover and the row-wise copy of the nonbasic matrix. Only the records' heads
// and their free/mark routines exist so far; the optimizer joins this module later.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct primalstate {
  int32_t phase;      // 0 undecided, 1 phase 1, 2 phase 2
  int32_t residflag;  // set by the first residual-based tolerance change in phase 1
  int32_t perturbed;  // non-zero while a perturbation is in force
  double opttol;      // optimality tolerance in use
  double feastol;     // feasibility tolerance in use
};

struct rowcopy {
  int32_t state;        // 0 = stale
  int32_t companion[2]; // flags of the companion record; -1 after invalidation
};

void primal_state_free(localenv *env, lpproblem *lp);
void primal_rowwise_free(localenv *env, lpproblem *lp);
void primal_rowwise_invalidate(lpproblem *lp);
void primal_rowwise_mark_stale(lpproblem *lp);
