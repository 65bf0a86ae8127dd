// Dual simplex and sifting: the dual state a problem keeps between runs (work vectors, tolerances,
// pricing records, perturbation and stall control), the dual basic solution and objective, the
// dual pricing records with their norms, and the iteration log.
#pragma once

#include <cstdint>

#include "lp/splx/states.h"

struct localenv;
struct lpproblem;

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
int lpq_prob_dual_norms_valid(const lpproblem *lp);
// The objective offset of the LP data, after bringing the problem up to date; 1004 for a null
// pointer.
int dual_getobjoffset(localenv *env, lpproblem *lp, double *offset);
// Column j of inv(B) A into y and the basis head into head, each when given.
int lpq_get_grad(localenv *env, lpproblem *lp, int j, int *head, double *y);
