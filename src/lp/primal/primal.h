// Primal simplex, crossover and the row-wise copy of the nonbasic matrix: the primal state a
// problem keeps between runs, its pricing records, the row-wise copy with its products, the
// pricing keys and the primal basic solution.
#pragma once

#include <cstdint>

#include "lp/splx/states.h"

struct localenv;
struct lpproblem;
struct timerrec;

// Candidate-list length and repair depth by the row count.
int32_t primal_candidate_size(int32_t m);
int32_t primal_repair_depth(int32_t m, int32_t singlimit);
// Limits, list length and objective limit of the work record from the parameters.
void primal_work_settings(localenv *env, lpproblem *lp);
int primal_state_create(localenv *env, lpproblem *lp);
void primal_state_free(localenv *env, lpproblem *lp);
void primal_state_settings(localenv *env, lpproblem *lp, int32_t pricing);
int primal_limit_status(lpproblem *lp, int code);
int primal_tolerance_retry(localenv *env, lpproblem *lp, int32_t *retries, int skip);
int primal_state_perturbed(const lpproblem *lp);
// The working optimality and feasibility tolerances of the primal state, else the dual state's;
// 0 when the problem has neither.
int splx_state_tolerances(const lpproblem *lp, double *opt, double *feas);

// Row-wise copy.
int primal_rowwise_build(localenv *env, lpproblem *lp);
int primal_rowwise_fill(localenv *env, rowcopy *rc, lpproblem *lp, const double *lb, const double *ub, int32_t mode);
rowcopy *primal_rowwise_alloc(localenv *env, int32_t rows, int64_t capacity, int *status);
int primal_rowwise_extended_alloc(localenv *env, lpproblem *lp);
int primal_rowwise_create_empty(localenv *env, lpproblem *lp, int64_t capacity);
void primal_rowwise_free(localenv *env, lpproblem *lp);
void primal_rowwise_release(localenv *env, rowcopy **rc);
void primal_rowwise_mark_stale(lpproblem *lp);
void primal_rowwise_invalidate(lpproblem *lp);
void primal_rowwise_insert_column(lpproblem *lp, int32_t j, tickcounter *tc);
void primal_rowwise_remove_column(lpproblem *lp, int32_t j, tickcounter *tc);
void primal_rowwise_flip_column(lpproblem *lp, int32_t j, tickcounter *tc);
void primal_rowwise_flip_columns(lpproblem *lp, int32_t count, const int32_t *list, int32_t *marks, tickcounter *tc);
// Kind of a build: 1 blocked for wide models with many nonzeros per row (unitrows < 0: before the
// unit rows are counted), else 0 dynamic.
int rowcopy_kind(int32_t ns, int32_t rows, int64_t nnz, int32_t unitrows);
// Forces the kind of the next build (-1 automatic, 0 dynamic, 1 blocked); for tests and tuning.
void primal_rowwise_force_kind(int kind);

// Products over the copy.
int primal_duals_reduced_costs(localenv *env, lpproblem *lp, double *y, double *rc, const double *keys,
                               tickcounter *tc);
void primal_reduced_costs_from_duals(const lpproblem *lp, const double *y, double *rc, const double *keys,
                                     tickcounter *tc);
void splx_row_of_tableau(sparsevec *result, const packedvec *rho, rowcopy *rc, const int32_t *status,
                         int64_t *counter, tickcounter *tc);
int32_t rowcopy_product_packed(int32_t n, double *out, const double *start, const packedvec *w, const int64_t *rs,
                               const int64_t *re, const int32_t *var, const double *val, tickcounter *tc);
void rowcopy_product_dense(int32_t m, int32_t n, double *out, const double *start, const double *w,
                           const int64_t *rs, const int64_t *re, const int32_t *var, const double *val,
                           tickcounter *tc);

// Pricing records.
int primal_partial_setup(localenv *env, lpproblem *lp);
int primal_devex_setup(localenv *env, lpproblem *lp);
int primal_fullprice_setup(localenv *env, lpproblem *lp);
void primal_partial_free(localenv *env, lpproblem *lp);
void primal_devex_free(localenv *env, lpproblem *lp);
void primal_fullprice_free(localenv *env, lpproblem *lp);
void primal_partial_free_of(localenv *env, primalstate *ps);
void primal_devex_free_of(localenv *env, primalstate *ps);
void primal_fullprice_free_of(localenv *env, primalstate *ps);
void primal_weights_reset(lpproblem *lp, tickcounter *tc);
double primal_price_column(const lpproblem *lp, int32_t j, double *out, const double *y, tickcounter *tc);
// Section size and count of partial pricing for c matrix columns and m rows (pricing limit p, 0
// automatic; n variables).
void primal_partial_sections(int32_t c, int32_t m, int32_t n, int32_t limit, int32_t *size, int32_t *count);
// Devex weights after a basis change (alpha the entering column's solve, r the leaving position
// with its pivot element). *row is the pivot row and *rho row r of the basis inverse; when the
// caller has none they are computed into the record and handed back.
void primal_devex_update(localenv *env, lpproblem *lp, const sparsevec *alpha, int32_t r, int32_t leaving,
                         int32_t entering, const sparsevec **row, const packedvec **rho, tickcounter *tc);

// Per-kind operations of the pricing records: mark stale, keys of listed columns changed, new
// duals and keys, and the entering choice (-1 for none).
void primal_devex_mark_stale(lpproblem *lp);
void primal_fullprice_mark_stale(lpproblem *lp);
void primal_partial_mark_stale(lpproblem *lp);
void primal_devex_keys_update(localenv *env, lpproblem *lp, int32_t count, const int32_t *list, tickcounter *tc);
void primal_fullprice_keys_update(localenv *env, lpproblem *lp, int32_t count, const int32_t *list, tickcounter *tc);
int primal_devex_reprice(localenv *env, lpproblem *lp, tickcounter *tc);
int primal_fullprice_reprice(localenv *env, lpproblem *lp, tickcounter *tc);
int primal_partial_reprice(localenv *env, lpproblem *lp, tickcounter *tc);
// Duals of the partial record after a basis change (leaving >= 0 at position r, dual step 'step')
// or a bound flip of 'entering' (leaving -1), folding in the cost changes gathered in the primal
// state's packed vector, which is empty afterwards. rho is row r of the basis inverse when the
// caller has it. Returns 0 or the factorization's status.
int primal_partial_duals_update(localenv *env, lpproblem *lp, int32_t entering, int32_t r, int32_t leaving,
                                double step, const packedvec *rho, tickcounter *tc);
int32_t primal_devex_select(localenv *env, lpproblem *lp, double tol, tickcounter *tc);
int32_t primal_fullprice_select(localenv *env, lpproblem *lp, double tol, tickcounter *tc);
int32_t primal_partial_select(localenv *env, lpproblem *lp, double tol, tickcounter *tc);
double primal_partial_best_key(const lpproblem *lp);

// Pricing keys and rejected marks.
void primal_keys_refresh(lpproblem *lp, tickcounter *tc);
void primal_keys_refresh_one(lpproblem *lp, int32_t j);
void primal_dual_keys_refresh(lpproblem *lp, tickcounter *tc);
void primal_clear_rejected_marks(lpproblem *lp, tickcounter *tc);

// Primal basic solution, phase and objective.
int primal_pass_setup(localenv *env, lpproblem *lp, int32_t pricing);
void primal_basic_rhs(const lpproblem *lp, double *out, tickcounter *tc);
int primal_refactor_reload(localenv *env, lpproblem *lp);
int primal_basic_feasible(const lpproblem *lp, tickcounter *tc, double tol);
double primal_phase_decide(lpproblem *lp, int32_t fresh, tickcounter *tc, double tol);
void primal_load_basic_costs_bounds(lpproblem *lp, tickcounter *tc);
void primal_phase1_position(lpproblem *lp, int32_t pos);
double primal_current_objective(const lpproblem *lp, int32_t internal, int32_t phase, tickcounter *tc);
// The tolerances the simplex states were built under are no looser than the current ones.
int lpq_prob_tolerances_hold(const localenv *env, const lpproblem *lp);

// Primal ratio tests over the entering column's solve `col` (basis positions; count -1 = dense),
// direction 'I' (the entering variable increases) or 'D', slope = the entering reduced cost and
// limit = the entering variable's distance to its other bound (1e75 none). Results in the ratio
// record: chosen = leaving position (-1: the entering variable moves to its own bound), step,
// Harris bound, objective change, leaving status. 0, 2 (unlimited step) or 9003.
void splx_ratio_setup_primal(localenv *env, ratiowork *r, const lpproblem *p);
int splx_primal_ratio_phase1(localenv *env, ratiowork *r, lpproblem *p, char dir, const sparsevec *col,
                             double slope, double limit);
int splx_primal_ratio_phase2(localenv *env, ratiowork *r, lpproblem *p, char dir, const sparsevec *col,
                             int32_t entering, double slope, double limit);
// Basis positions the last phase-1 test passed (their phase-1 costs change with the step).
int32_t splx_primal_ratio_flip_list(const ratiowork *r, int32_t *out, tickcounter *tc);

// Primal steepest-edge record: created (or reused) with every norm 1.0, the other pricing records
// freed and the row-wise copy built; 0 or 1001.
int primal_sepricer_create(localenv *env, lpproblem *p);
void primal_sepricer_free(localenv *env, lpproblem *p);
// The reference-framework mark of every basis position (m entries), or null without a primal
// state, its steepest-edge record or a framework; a renumbering of the positions moves it.
int32_t *primal_position_keys(lpproblem *p);
void primal_sepricer_free_of(localenv *env, primalstate *ps);
// Initial norms of the record (stored ones when reuse is set and the problem keeps them). A
// stop request sets *stop (when given) and leaves the remaining norms as they were.
void primal_norms_init(localenv *env, lpproblem *p, int *stop, int reuse);
// Norms row by row into norms[0..n); 1001 when the work arrays (or the row-wise copy) are missing.
int primal_norms_rowwise(localenv *env, lpproblem *p, double *norms, int *stop);

// Steepest-edge weights after a basis change: alpha the entering column's solve, r the leaving
// position. *row (tableau row) and *rho (row r of the inverse) are used when the caller has them;
// otherwise they are computed (one row-pair solve) and the record's vectors handed back.
void primal_se_update(localenv *env, lpproblem *p, const sparsevec *alpha, int32_t r, int32_t leaving,
                      int32_t entering, const sparsevec **row, const packedvec **rho, tickcounter *tc);
void primal_se_mark_stale(lpproblem *p);
void primal_se_keys_update(localenv *env, lpproblem *p, int32_t count, const int32_t *list, tickcounter *tc);
int primal_se_reprice(localenv *env, lpproblem *p, tickcounter *tc);
// Entering column (-1 none): a free column with |r_j| above 1e-5 first, else the most negative key.
int32_t primal_se_select(localenv *env, lpproblem *p, double tol, tickcounter *tc);

// Automatic pricing choice: the start before the loop (factor, basic values, phase, first switch
// decision) and the switch decision after an iteration (1 when a new rule is in force and was
// announced). Sampling: which iterations measure their solves, and the three sample notes.
int primal_pricing_start(localenv *env, lpproblem *p);
int primal_pricing_switch(localenv *env, lpproblem *p);
int primal_pricing_sample_due(const lpproblem *p);
void primal_pricing_note_row(lpproblem *p, int64_t work, int32_t nonzeros);
void primal_pricing_note_ftran(lpproblem *p, int64_t work);
void primal_pricing_note_btran(lpproblem *p, int64_t work1, int64_t work2);

// Iteration log on the results channel (dummy ticks): the short line (flushed) and the detailed
// line with the entering and leaving variables of the work record.
void primal_log_line(localenv *env, lpproblem *p);
void primal_log_detail(localenv *env, lpproblem *p);

// ---------------------------------------------------------------------------------------------
// The primal iteration engine. A run's records are set up first (work record, factor, solution
// record of method 1, primal state with its settings and bound copies, pricing record, basis) and
// primal_pricing_start has factored the basis and decided the phase.

// One pass: pass start and candidate rounds, repeated while a pivot is refused. 0 (also when a
// solution status was set) or a status; never 9003.
int primal_pass_retry(localenv *env, lpproblem *p);
// Duals when due, the first entering candidate (-1 none) and, when there is none, the end-of-phase
// decisions (tolerances, phase, optimal or infeasible status).
int primal_pass_start(localenv *env, lpproblem *p, int32_t *entering);
// Candidate rounds from the given entering variable: 0 after an iteration (or a status), 9003 to
// start the pass again, or a status.
int primal_iterate_pass(localenv *env, lpproblem *p, int32_t entering);
// One iteration for the work record's entering variable moving in direction dir ('I' or 'D') with
// reduced cost dj (negative): solve, ratio test, pivot check and the pivot step. forced pivots
// even when the checks refuse. *step receives the ratio test's step. 0 (unbounded: status 2),
// 9003 or a status.
int primal_iteration_loop(localenv *env, lpproblem *p, int forced, char dir, double *step, double dj);
// Signed reduced costs (negative: attractive) of the nonbasic variables into out (basic ones 0).
void primal_compute_reduced_costs(lpproblem *p, double *out, int flag, tickcounter *tc);
// Direction and signed reduced cost of variable j from its status; the status is returned.
int primal_entering_direction(const lpproblem *p, int32_t j, char *dir, double *value);
// How far variable j can move in direction dir before it reaches its other bound (1e75 none).
void primal_entering_range(const lpproblem *p, int32_t j, char dir, double *range);
// Reduced cost of the pricing record in force for variable j (signed by status).
double primal_reduced_cost(localenv *env, lpproblem *p, int32_t j);
// The next entering candidate of the pricing record in force (-1 none).
int32_t primal_next_entering(localenv *env, lpproblem *p);
// Duals and reduced costs from scratch through the pricing record in force.
int primal_refresh_duals(localenv *env, lpproblem *p);
// Upkeep after an iteration: automatic pricing switch, basis snapshot, elapsed-time line, stall
// control (a new perturbation or shift reloads the basic bounds) and the iteration log. refmark
// and phasemark hold the refactorization count and phase of the previous call.
int primal_iteration_upkeep(localenv *env, lpproblem *p, timerrec *timer, int64_t *refmark, int32_t *phasemark);

// The pivot step of a primal run (also the pivot step's primal branch): r = -1 moves q to the
// bound of status s; objchange, the entering column's solve, rho and the tableau row may be null.
int splx_pivot_primal(localenv *env, lpproblem *p, int32_t r, int32_t s, int32_t q, const double *objchange,
                      sparsevec *ftran, const packedvec *rho, const sparsevec *prow);

// The dual driver's primal pass: primal iterations from the current basis until optimal, phase 1
// (with the state's dual-run flag set), a limit, the caller's stop flag or a status. *stop is read
// and written back. 0 or a status.
int primal_pass_for_dual(localenv *env, lpproblem *p, timerrec *timer, int *stop);
