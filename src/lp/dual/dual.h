// Dual simplex and sifting: the states a problem keeps between runs. Only the records' heads and
// their free/mark routines exist so far; the optimizer joins this module later.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct dualnormrec {
  int32_t valid;  // dual steepest-edge norms initialised
};

struct dualstate {
  int32_t perturbed;  // non-zero while a perturbation is in force
  int32_t state;      // 1 when the internal basic solution may be used
  int32_t flag;       // cleared by dual_state_clear_flag
  double opttol;      // optimality tolerance in use
  double feastol;     // feasibility tolerance in use
  dualnormrec *norms;
};

struct siftstate {
  int32_t active;
};

void dual_state_free(localenv *env, lpproblem *lp);
void dual_state_clear_flag(lpproblem *lp);
void dual_workarray_free(localenv *env, double **work);
void sift_state_free(localenv *env, lpproblem *lp);
