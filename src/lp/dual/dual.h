// Dual simplex and sifting: the dual state a problem keeps between runs (work vectors, tolerances,
// pricing records, perturbation and stall control), the dual basic solution and objective, the
// dual pricing records with their norms, and the iteration log.
#pragma once

#include <cstdint>

#include "lp/splx/states.h"

struct localenv;
struct lpproblem;
struct timerrec;
struct lpdata;
struct tickcounter;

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

// ---------------------------------------------------------------------------------------------
// Basis queries in the user's (unscaled) terms; they never change the basis or the factor.
// Factor queries answer 1258 without a current factorization.

// Basis head in API form (structural j, any other basic variable -row-1) and basic values; 1217.
int dual_getbhead(localenv *env, lpproblem *lp, int *head, double *x);
int dual_binvcol(localenv *env, lpproblem *lp, int i, double *x);
int dual_binvrow(localenv *env, lpproblem *lp, int i, double *y);
// inv(B) times column j of [A I] (j < 0: the logical of row -j-1); range errors name api.
int dual_binvacol(localenv *env, lpproblem *lp, int j, double *x, const char *api);
int dual_binvarow(localenv *env, lpproblem *lp, int i, double *z);
int dual_ftran(localenv *env, lpproblem *lp, double *x);
int dual_btran(localenv *env, lpproblem *lp, double *y);
// Basis position of the logical of row i (j < 0) or of column j (i < 0); 1200, 1251, 1217.
int dual_getijrow(localenv *env, lpproblem *lp, int i, int j, int *pos);
// One dual pricing weight per given row (row entries beg[k]..beg[k+1]); indicator 2 or 3.
int dual_getweight(localenv *env, lpproblem *lp, int cnt, const int64_t *beg, const int *ind, const double *val,
                   double *weight, int dpriind);
// Stores a basis as the problem's start: the given column and row statuses, the others default.
int dual_copypartialbase(localenv *env, lpproblem *lp, int ccnt, const int *cind, const int *cstat, int rcnt,
                         const int *rind, const int *rstat);
// Farkas certificate of an infeasible dual simplex result (proof > 0), for the deciding variable or
// the basic internal column given to the _at form; 1265, 1258, 1001.
int dual_farkas(localenv *env, lpproblem *lp, double *y, double *proof);
int dual_farkas_at(localenv *env, lpproblem *lp, double *y, double *proof, int32_t column);
// Ray of an unbounded result over the structural columns; 1254, 1217.
int dual_getray(localenv *env, lpproblem *lp, double *z);

int lpq_prob_dual_norms_valid(const lpproblem *lp);
// The objective offset of the LP data, after bringing the problem up to date; 1004 for a null
// pointer.
int dual_getobjoffset(localenv *env, lpproblem *lp, double *offset);
// Column j of inv(B) A into y and the basis head into head, each when given.
int lpq_get_grad(localenv *env, lpproblem *lp, int j, int *head, double *y);

// ---------------------------------------------------------------------------------------------
// The iteration engine.

// Ratio tests (the record is the dual state's): 0 done, 2 no entering column with an unlimited
// step (the dual is unbounded along the row), 9003 numerical trouble. The pivot row is computed
// from rho when it is empty; work counts its row product when given.
void splx_ratio_setup_dual(localenv *env, ratiowork *r, const lpproblem *p);
int splx_dual_ratio_phase1(localenv *env, ratiowork *r, lpproblem *p, char dir, const packedvec *rho,
                           sparsevec *prow, double limit, double slope, int64_t *work);
int splx_dual_ratio_phase2(localenv *env, ratiowork *r, lpproblem *p, char dir, const packedvec *rho,
                           sparsevec *prow, double limit, double slope, int64_t *work);
int splx_dual_ratio_select(localenv *env, ratiowork *r, lpproblem *p, char dir, sparsevec *prow, double limit,
                           double slope);

// Pricing hooks: dispatch on the dual state's pricing mode.
int splx_ftran_entering(localenv *env, dualstate *ds, sparsevec *out, lpproblem *p, int32_t q, const packedvec *rho,
                        const sparsevec *prow, tickcounter *tc);
void splx_dual_pricing_stale(dualstate *ds, int32_t value);
// The norm of every basis position (m entries), or null without a dual state or its norm record.
double *dual_position_weights(lpproblem *lp);
// The basis positions were renumbered: the update vector (a solve by position) is emptied and
// the per-position infeasibilities are rebuilt at the next selection.
void dual_pricing_positions_moved(lpproblem *lp, tickcounter *tc);
int splx_dual_choose_leaving(localenv *env, lpproblem *p, dualstate *ds, int32_t *row, int32_t *col, tickcounter *tc);
void splx_dual_pricing_update_rows(localenv *env, lpproblem *p, dualstate *ds, int32_t count, const int32_t *rows, tickcounter *tc);
void splx_dual_selector_update(localenv *env, dualstate *ds, lpproblem *p, int32_t count, const int32_t *cols);
void splx_dual_weights_update(dualstate *ds, int32_t q, const sparsevec *alpha, int32_t r, const packedvec *rho,
                              const sparsevec *prow, lpproblem *p, tickcounter *tc);
int dual_switch_to_steepest_edge(localenv *env, lpproblem *p);
void dual_auto_edge_choice(localenv *env, lpproblem *p);

// An exact zero pivot becomes 1e-13, listed in the column's pattern once.
void splx_pivot_zero_to_tiny(sparsevec *column, int32_t r);

// The pivot step. r = -1: q moves to its other bound (status s); q = -1: position r is released.
// Null solves are computed here. 0, or the factor update's status.
int splx_pivot(localenv *env, lpproblem *p, int32_t r, int32_t s, int32_t q, packedvec *flips,
               const double *objchange, sparsevec *ftran, packedvec *rho, sparsevec *prow);
void splx_flip_amounts(packedvec *flips, const lpproblem *p, tickcounter *tc);
// x_B from a right-hand side (a dense solve); the largest |x_B|, negative on a failed solve.
double splx_recompute_basic_values(localenv *env, lpproblem *p, const double *rhs, tickcounter *tc);
// The right-hand side of the current phase into the work record's row array, then x_B.
int splx_rebuild_basic_values(localenv *env, lpproblem *p, tickcounter *tc);
void splx_update_primal_values(localenv *env, lpproblem *p, const sparsevec *alpha, int32_t r, packedvec *flips,
                               double thetap, double entering);
void splx_update_dual_values(localenv *env, lpproblem *p, int32_t q, packedvec *flips, int32_t r, int32_t leaving,
                             double thetad, double leavingkey, int32_t wasfree, const sparsevec *prow);

// Iterations. dual_iterate expects the basic solution set up (dual_setup_basic_solution), the
// row-wise copy and the pricer made (dual_state_prepare does all but the first).
int dual_iterate(localenv *env, lpproblem *p);
int dual_select_leaving(localenv *env, lpproblem *p, int32_t *row, int32_t *col);
int dual_pivot_safeguarded(localenv *env, lpproblem *p, int32_t r, int32_t q);
int dual_pivot_row(localenv *env, lpproblem *p, int32_t r, int force, char dir, double *step, double amount);
bool dual_sample_iteration(const lpproblem *p);
int dual_state_prepare(localenv *env, lpproblem *p, int32_t pricing);
// Pricing upkeep, basis snapshot, elapsed-time line, stall control and the iteration log after an
// iteration; refmark and phasemark hold the refactorization count and phase of the last call.
int dual_iteration_upkeep(localenv *env, lpproblem *p, timerrec *timer, int64_t *refmark, int32_t *phasemark);
int dual_loop(localenv *env, lpproblem *p, int64_t itstart, timerrec *timer, int *aborted);
