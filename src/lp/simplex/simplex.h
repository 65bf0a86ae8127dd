// Simplex runs: the optimize entry with presolve around the method, the dual simplex driver with its
// pass decisions and reruns, the starting and crash bases, and the choice of an LP method.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct lpdata;
struct timerrec;
struct tickcounter;

// Change kinds the dual driver and starting basis hand to lpq_invalidate_on_change.
constexpr int DUAL_CHANGE_RUN = 39;
constexpr int DUAL_CHANGE_SUPERBASICS = 54;

// Solves the problem by a simplex method with presolve around it: method 1 primal, 2 dual, 13
// Benders. 0 with the solution status in the problem, or an error status.
int splx_optimize(localenv *env, lpproblem *lp, int method, timerrec *caller);
// The dual slot's core: splx_optimize with method 2.
int dual_simplex_entry(localenv *env, lpproblem *lp, timerrec *caller);
// The dual simplex from whatever start the problem holds. Counter starts are added to the counts
// of earlier runs; *markowitz holds the threshold the run ended with; *rerunok is cleared when an
// unscaled rerun fails.
int dual_simplex_driver(localenv *env, lpproblem *lp, int64_t itstart, int64_t ph1start, int64_t degstart,
                        timerrec *timer, int pricing, double *markowitz, int useraborted, int *rerunok, int extended);
// 10, 11, 13 and 25 become the problem's solution status (0 returned); other values pass through.
int dual_limit_status(lpproblem *lp, int status);
// Per-run settings of the work record and the dual state.
void dual_state_setup_run(localenv *env, lpproblem *lp, int pricing);
void dual_recompute_primal_values(lpproblem *lp, tickcounter *tc);
void dual_place_fixed_columns(lpproblem *lp, double *dj, int onlyzero, tickcounter *tc);
int dual_tolerance_restart(localenv *env, lpproblem *lp, int *retries, int status);

// Starting basis into the status and head arrays (never fails: the slack basis is always there).
void dual_starting_basis(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head, int advance);
int splx_advanced_basis(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head);
int splx_record_superbasics(localenv *env, lpproblem *lp);
void splx_default_bound_status(const lpdata *d, int32_t j, int32_t *cstat);
int splx_primal_crash(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head);
int splx_dual_crash(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head);

// ---------------------------------------------------------------------------------------------
// LP method choice: the method code (1 primal, 2 dual, 3 network, 4 barrier, 5 sifting, 6
// concurrent) for a solve that names no algorithm. 0, 1009 or the refresh status.
int lp_method_choose(localenv *env, lpproblem *lp, int allow_concurrent, int *method);
