// Dual simplex and sifting: the dual state a problem keeps between runs (work vectors, tolerances,
// pricing records, perturbation and stall control), the dual basic solution and objective, the
// dual pricing records with their norms, and the iteration log.
#pragma once

#include <cstdint>

#include "core/util/minselect.h"
#include "lp/splx/splx.h"

struct localenv;
struct lpproblem;

// Plain dual pricing record (modes 1 and 6): a selector over the rows, no norms.
struct dualplainrec {
  int32_t valid;
  int32_t counter;
  int32_t pos[2];
  double *infeas;    // one per row
  int32_t *active;   // rows + 1
  minselect sel;
};

// Dual pricing record with one norm per basis position (modes 0, 2 to 5).
struct dualnormrec {
  int32_t valid;      // the norms belong to the current basis
  int32_t mode;
  int32_t setup;
  int32_t special;    // special-structure rows (devex-like weights)
  int32_t counter;
  int32_t pos[2];
  int64_t counters[8];
  int32_t words[2];
  int64_t longs[3];
  double *infeas;     // one per row
  int32_t *active;    // rows + 1
  double *norms;      // one per basis position; 1e-13 stands for a computed zero
  double *update;     // one per row, zero at creation
  minselect sel;
};

struct dualstate {
  int32_t phase;        // 0 undecided, 1 dual phase 1, 2 dual phase 2
  int32_t p1return;     // set by the primal driver: return as soon as the dual is in phase 1
  int32_t pricing;      // dual pricing mode of the run (0 to 6)
  int32_t tabucount;
  int32_t hold;
  int32_t recompute;    // 2100000000 asks for the basic values to be recomputed
  int32_t *tabu;        // per row: 33 rejected pivot row, 32 dual fixed by a singular basis
  int64_t work[2];
  double feastol;
  double p1tol;
  int32_t residflag;
  double opttol;
  double ta, td;        // working dual tolerances
  int32_t keysvalid;
  int64_t refactormark;
  void *aux;
  ratiowork *ratio;
  sparsevec vn;         // dimension n
  double *cost;         // working costs (after perturbation)
  double *keys;         // signed cost keys (1e37 for basic and excluded columns)
  double *p1value;
  int32_t *p1feas;
  int32_t *p1infeas;
  int32_t *iwork;       // max(n, m)
  packedvec pm;         // capacity m
  int32_t flipmode;     // copy of the bound-flipping setting
  packedvec flipped;    // capacity n: columns whose bound status flipped
  perturbstate pert;
  stallctl stall;
  packedvec rho;        // capacity m: a row of the basis inverse
  sparsevec vm;         // dimension m
  sparsevec trow;       // dimension n: a row of the tableau
  int32_t warmstart;
  dualplainrec *plain;
  dualnormrec *normrec;
  int32_t unitstart;    // start from unit norms (a basis record loaded with warm starts on)
  int32_t quietsteep;   // no steep-norm message
  int32_t *active;      // the current record's pricing array
  int32_t activelen;
  pricingweights weights;
  minselect colsel;     // over the matrix columns
  int32_t n, m, nm;     // dimensions at creation
  void *block;          // the record's own block (weights and selector arrays behind it)
};

struct siftstate {
  int32_t active;
};

// Creates the problem's dual state on the first run, resets it on later ones. 0 or 1001 (then no
// dual state is left).
int dual_state_init(localenv *env, lpproblem *lp);
void dual_state_free(localenv *env, lpproblem *lp);
// The keys and the cost copy must be rebuilt (cost changes).
void dual_state_clear_flag(lpproblem *lp);
// Which way the basic variable of a position must move ('I' or 'D') and how far.
void dual_position_infeasibility(const lpproblem *lp, int32_t pos, char *dir, double *amount);
int32_t dual_superbasic_leave_status(const lpproblem *lp, int32_t pos, char dir, double *amount);
// Answers of the state for the problem's queries.
int dual_state_perturbed(const lpproblem *lp);
int dual_norms_valid(const lpproblem *lp);

void dual_workarray_free(localenv *env, double **work);
void sift_state_free(localenv *env, lpproblem *lp);

// Dual pricing records and their norms.
int dual_plainrec_create(localenv *env, lpproblem *lp);
// The same on the state itself (the state's free routine uses them).
void dual_plainrec_free_of(localenv *env, dualstate *ds);
void dual_normrec_free_of(localenv *env, dualstate *ds);
void dual_plainrec_free(localenv *env, lpproblem *lp);
int dual_normrec_create(localenv *env, lpproblem *lp);
int dual_normrec_create_keep(localenv *env, lpproblem *lp);
void dual_normrec_free(localenv *env, lpproblem *lp);
// Norms no longer belong to the basis.
void dual_norms_mark_invalid(lpproblem *lp);
void dual_norms_init(localenv *env, lpproblem *lp, int *stop, int usestored);
void dual_norms_full(localenv *env, lpproblem *lp, double *norms, int *stop);

// Basic solution, phase and objective of the dual simplex.
int dual_setup_basic_solution(localenv *env, lpproblem *lp);
double dual_phase_and_objective(lpproblem *lp, int keeptol, tickcounter *tc, double tol);
double dual_current_objective(lpproblem *lp, int flag, int32_t phase, tickcounter *tc);
void dual_load_basic_costs_bounds(lpproblem *lp, const double *lb, const double *ub, tickcounter *tc);
int splx_refactor_reload(localenv *env, lpproblem *lp);
int dual_compute_duals(localenv *env, lpproblem *lp, tickcounter *tc);
void dual_enter_phase2(lpproblem *lp, tickcounter *tc);
int dual_keys_feasible(const lpproblem *lp, tickcounter *tc, double tol);
void dual_phase1_mark(lpproblem *lp, int32_t j, double tol);
void dual_nonbasic_activity(lpproblem *lp, double *row, tickcounter *tc);
void dual_rhs_sub_column(lpproblem *lp, int32_t j, tickcounter *tc, double x);

// Iteration log lines (display 1 and 2).
void dual_log_line(localenv *env, lpproblem *lp);
void dual_log_detail(localenv *env, lpproblem *lp);

// Column j of inv(B) A, and the basis head with the basic values, through the factor of the
// current basis. The factorization is not built yet: both answer 1811 ("unsupported").
int dual_binvacol(localenv *env, lpproblem *lp, int j, double *out, const char *api);
int dual_getbhead(localenv *env, lpproblem *lp, int *head, double *x);
