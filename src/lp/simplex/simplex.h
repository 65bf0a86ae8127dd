// Simplex runs: the optimize entry with presolve around the method, the dual simplex driver with its
// pass decisions and reruns, the starting and crash bases, and the choice of an LP method.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct lpdata;
struct timerrec;
struct tickcounter;
struct sparsevec;
struct solnrec;
struct factorobj;
struct sosset;
struct indicatortable;
template <class V> struct packedvec_of;
using packedvec = packedvec_of<double>;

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
// One step of iterative refinement of the basic values against the work record's right-hand
// side: on an ill-conditioned basis the solve leaves residuals that the unscaled rows magnify; the
// residual of B x_B = rhs, summed in extended precision, is solved once more and added.
void splx_refine_basic_values(localenv *env, lpproblem *lp);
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
// Superbasic clean-up loops (after a main loop): the primal loop moves the primal superbasic
// columns to a bound or into the basis, the dual loop drives the dual superbasic positions out.
// The minimum step is non-positive; -1e75 switches its test off and lets the second pass release
// (dual) or move to its bound (primal) an entry that still refuses. 0, a stop status or an error.
int splx_primal_cleanup_loop(localenv *env, lpproblem *lp, timerrec *timer, double minstep);
int splx_dual_cleanup_loop(localenv *env, lpproblem *lp, timerrec *timer, double minstep);
// What one loop did: attempts per pass, forced attempts, entries released or moved without a basis
// change.
struct cleanupstats {
  int passes = 0;
  int64_t attempts[2] = {0, 0};
  int64_t forced = 0;
  int64_t released = 0;
};
int splx_primal_cleanup_run(localenv *env, lpproblem *lp, timerrec *timer, double minstep, cleanupstats *stats);
int splx_dual_cleanup_run(localenv *env, lpproblem *lp, timerrec *timer, double minstep, cleanupstats *stats);
// Direction ('I' when the value is negative), leaving status, step limit |v| and slope (distance
// of the basic variable to the bound it goes to) of a dual superbasic entry (position r, value v).
void splx_dual_cleanup_direction(const lpproblem *lp, int32_t r, double v, char *dir, int32_t *lstat, double *limit,
                                 double *slope);
// One dual iteration for a dual superbasic position (rho and prow null: the dual state's vectors).
int splx_dual_superbasic_step(localenv *env, lpproblem *lp, int32_t r, int32_t lstat, char dir, packedvec *rho,
                              double limit, double slope, double threshold, double minstep, sparsevec *prow,
                              double *step);
// One primal iteration for a primal superbasic column whose solve is in the work record's vector.
int splx_primal_superbasic_step(localenv *env, lpproblem *lp, int32_t j, char dir, double *step, double dist,
                                double threshold, double minstep, double slope);

// ---------------------------------------------------------------------------------------------
// Start-up passes for large models with short columns (m / (nz / (n + 1) + 1) >= 500, integer
// divisions): exchanges against the factorization of the pass start, one refactorization per pass.
bool splx_startup_size_ok(int64_t m, int64_t n, int64_t nz);
void splx_startup_reset(localenv *env, lpproblem *lp);
// True when the LP callback asks to stop, the iteration limit is reached or the abort test fires.
bool startup_pass_should_stop(localenv *env, lpproblem *lp, int64_t *lastcallback);
int dual_startup_passes(localenv *env, lpproblem *lp, timerrec *timer);
int dual_startup_pass(localenv *env, lpproblem *lp, timerrec *timer, int *repeat);
// What one pass found and did.
struct startupstats {
  int32_t candidates = 0;
  int64_t exchanges = 0;
};
int dual_startup_pass_run(localenv *env, lpproblem *lp, timerrec *timer, int *repeat, startupstats *stats);
// The primal side: candidates are the attractive nonbasic columns; needs the primal state.
int primal_startup_passes(localenv *env, lpproblem *lp, timerrec *timer);
int primal_startup_pass(localenv *env, lpproblem *lp, timerrec *timer, int *repeat);
int primal_startup_pass_run(localenv *env, lpproblem *lp, timerrec *timer, int *repeat, startupstats *stats);

// Zero-objective feasibility start before a primal run (a nested presolved primal run without
// the objective; its basis becomes the stored start, *made = 1). Hidden parameter 1097 non-zero
// forces the solve; otherwise it needs 2000 rows, a non-zero objective and a row the bound test
// marks. 0 also when nothing was done.
int splx_zero_objective_start(localenv *env, lpproblem *lp, int32_t *pricing, int *aborted, int64_t *iterations,
                              double *passthrough, int32_t *made);
// The bound test of the trigger: *marked = 1 when some row cannot be met at the reference values.
int splx_zero_objective_marks_row(localenv *env, const lpproblem *lp, int *marked);

// ---------------------------------------------------------------------------------------------
// LP method choice: the method code (1 primal, 2 dual, 3 network, 4 barrier, 5 sifting, 6
// concurrent) for a solve that names no algorithm. 0, 1009 or the refresh status.
int lp_method_choose(localenv *env, lpproblem *lp, int allow_concurrent, int *method);

// ---------------------------------------------------------------------------------------------
// Single pivots and basis checks. API index form: j >= 0 structural column j, -i-1 the logical of
// row i, SPLX_API_NONE for none.
constexpr int32_t SPLX_API_NONE = 2100000000;
// An internal column in API form (a range column or logical as -row-1); none for a negative one.
int32_t splx_api_index(const lpproblem *lp, int32_t k);
// 1017 for a mixed-integer problem, 1018 for a quadratic objective, 1031 for quadratic constraints.
int splx_refuse_kind(const lpproblem *lp);
// Brings the problem into a state for single pivots (records, fixed columns out, basis, factor,
// basic values, keys, duals); a failure puts the fixed columns back. The API form also scales the
// problem and always takes the fixed columns out.
int splx_prepare_pivoting(localenv *env, lpproblem *lp, int primal, int dual);
int splx_prepare_pivot_api(localenv *env, lpproblem *lp, int primal, int dual);
// Closing step: duals, fixed columns back, objective, solution record of method 10, start saved.
int splx_pivot_finish(localenv *env, lpproblem *lp);
// Ratio queries on internal indices (basis positions; internal columns); any output may be null.
int splx_dual_leave_ratios(localenv *env, lpproblem *lp, const int32_t *pos, int32_t count, double *downratio,
                           double *upratio, int32_t *downenter, int32_t *upenter, int32_t *downstatus,
                           int32_t *upstatus);
int splx_primal_enter_ratios(localenv *env, lpproblem *lp, const int32_t *cols, int32_t count, double *downratio,
                             double *upratio, int32_t *downleave, int32_t *upleave, int32_t *downleavestat,
                             int32_t *upleavestat, int32_t *downstatus, int32_t *upstatus);
// Workers of the pivoting entries; the caller's index lists are never changed.
int splx_mdleave(localenv *env, lpproblem *lp, const int *cols, int cnt, double *downratio, double *upratio);
// The last two arrays receive the statuses of the up test and of the down test, in this order.
int splx_pratio(localenv *env, lpproblem *lp, const int *indices, int cnt, double *downratio, double *upratio,
                int *downleave, int *upleave, int *downleavestat, int *upleavestat, int *upstatus, int *downstatus);
int splx_dratio(localenv *env, lpproblem *lp, const int *indices, int cnt, double *downratio, double *upratio,
                int *downenter, int *upenter, int *downstatus, int *upstatus);
int splx_api_pivot(localenv *env, lpproblem *lp, int enter, int leave, int leavestat);
int splx_setphase2(localenv *env, lpproblem *lp);
// The pivot choice of splx_api_pivot on internal indices (entering column, leaving column),
// without preparation and closing step: 9003 for every refusal.
int splx_pivot_indices(localenv *env, lpproblem *lp, int32_t enter, int32_t leave, int32_t leavestat);

// Basis checks on the prepared problem; indices in API form, SPLX_API_NONE when nothing violates.
int splx_checkpfeas(localenv *env, lpproblem *lp, int *infeas);
int splx_checkdfeas(localenv *env, lpproblem *lp, int *infeas);
int splx_checksoln(localenv *env, lpproblem *lp, int *optimal);
// The basic variable with the largest violation beyond the feasibility tolerance (first on ties).
int32_t splx_most_primal_infeasible(localenv *env, const lpproblem *lp, double *violation);
// The nonbasic column with the most negative key beyond the optimality tolerance.
int32_t splx_most_dual_infeasible(localenv *env, const lpproblem *lp, double *key);
// Both scans; sets the feasibility words and the solution status; 1 when optimal.
int splx_check_feasibility(localenv *env, lpproblem *lp);
// Puts the listed columns and row logicals (API form) between their bounds at the given values.
int splx_set_superbasics(localenv *env, lpproblem *lp, int count, const int *indices, const double *values);

// ---------------------------------------------------------------------------------------------
// Strong branching. The worker of ZRVstrongbranch: checks the problem, solves it by the dual
// simplex and gives the down and up objectives of the candidate columns (hidden parameter 1093 and
// the pricing weights as before). 0 or the failing status.
int splx_strongbranch(localenv *env, lpproblem *lp, const int32_t *cand, int32_t cnt, double *down, double *up,
                      int64_t itlim);
// The core over an optimal problem: per candidate a down and an up branch, each a dual simplex run
// of at most itlim iterations from the root basis and a copy of the root factorization. A
// nonbasic candidate gets -(sense x 1e20), an infeasible branch sense x 1e75. The problem keeps
// its root solution, basis, factor, norms and parameters on every path. The search's extensions
// (SOS items, indicator table, column types, counts, hints, look-ahead below 2100000000) answer
// 1811 for now. 1252 not optimal, 1261 superbasics, -1201 (printed) a column out of range,
// 1263/1266/1270 stops, 1001.
int splx_strongbranch_core(localenv *env, lpproblem *lp, const sosset *sos, const indicatortable *indicators,
                           const char *ctype, const int32_t *cand, double inttol, int32_t e, double *down,
                           double *up, int32_t *downcnt, int32_t *upcnt, const char *hints, const int32_t *sosidx,
                           const int64_t *sospos, int32_t u, double *left, double *right, int32_t *leftcnt,
                           int32_t *rightcnt, int64_t itlim, int32_t lookahead, int32_t limitsoff, int64_t *itotal);
// The value a branch stopped by the objective limit records: sense x 1e5 x the first power of ten
// not below |base|, capped by the objective limit in force (UpperObj minimising, LowerObj
// maximising) moved out by 1e-10 relative.
double splx_sb_cutoff(double base, double sense, double upperobj, double lowerobj);
// A zero status becomes 1263 for an aborted run, else the stop that env_check_abort reports (11
// 1266, 25 1270, 13 1263); a non-zero result sets *aborted (when given).
int splx_sb_status(int *status, localenv *env, lpproblem *lp, int *aborted);
int splx_sb_status_noflag(int *status, localenv *env, lpproblem *lp);
// One matrix column's bounds (others are ignored); the next run classifies the bounds again.
void splx_sb_set_bounds(lpproblem *lp, int32_t j, double lower, double upper);
// The root basis, solution values, factorization and dual norms (unit norms without) into the
// working records before a branch. 0, or the factor restore's status.
int splx_sb_restore_root(localenv *env, lpproblem *lp, const factorobj *factor, const solnrec *root,
                         int64_t blockbytes, const double *dnorms);
