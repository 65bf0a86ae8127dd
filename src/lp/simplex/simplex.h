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
// Change kind of a primal simplex run (drops the dual state among the derived data).
constexpr int PRIMAL_CHANGE_RUN = 37;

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
// The primal slot's core: splx_optimize with method 1.
int primal_optimize(localenv *env, lpproblem *lp, timerrec *caller);
// The primal simplex from whatever start the problem holds; the arguments as for the dual driver,
// with *word the work record's Markowitz threshold (in: the run's start value, out: the value it
// ended with) and stopatstart the caller's stop request.
int primal_simplex_driver(localenv *env, lpproblem *lp, int64_t itstart, int64_t ph1start, int64_t degstart,
                          timerrec *timer, int pricing, double *word, int stopatstart, int *rerunok, int extended);
// The dual finish after a degenerate optimum of the perturbed primal: chosen when
// (rows / (tests + 1)) x small < (atbound - 10) x nonbasic; never once switched off (tests < 0).
bool primal_dual_finish_rule(int64_t rows, int64_t tests, int64_t small, int64_t atbound, int64_t nonbasic);
// One primal pass of the driver (the library's primal_pass_retry unless replaced); returns the
// one in use before. A null pass restores the library's. Tests install recording passes.
using primalpassfn = int (*)(localenv *env, lpproblem *lp);
primalpassfn primal_driver_pass_install(primalpassfn pass);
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
