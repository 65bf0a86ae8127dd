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
  int32_t phase;      // 0 undecided, 1 dual phase 1, 2 dual phase 2
  int32_t residflag;  // set by the first residual-based tolerance change in phase 1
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
// Clears the valid flag of the dual state's norm record when both exist.
void dual_norms_mark_invalid(lpproblem *lp);
void dual_workarray_free(localenv *env, double **work);
void sift_state_free(localenv *env, lpproblem *lp);

// Column j of inv(B) A, and the basis head with the basic values, through the factor of the
// current basis. The factorization is not built yet: both answer 1811 ("unsupported").
int dual_binvacol(localenv *env, lpproblem *lp, int j, double *out, const char *api);
int dual_getbhead(localenv *env, lpproblem *lp, int *head, double *x);
