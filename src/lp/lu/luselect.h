// The selecting factorization: a candidate list of any length is factored by weighted threshold
// Markowitz pivoting while the basis is chosen; missing pivots are drawn from reserve lists (a
// triangular crash, then candidates judged after a left-looking transform by the L columns made
// so far), rows left over get logical columns (appended to the LP data where none exists). The
// result is a valid factor of the chosen basis. Written once over the four storage variants;
// the _vN names are the members the variant dispatch reaches.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct tickcounter;

// Arguments of one selecting factorization (and of the record-form driver). Lists hold variables
// of [A I] (at or beyond the first logical index: the logical column of a row).
struct luselectargs {
  int32_t *active_count = nullptr;  // in/out
  int32_t *active = nullptr;        // room for `capacity` entries; on 0 the chosen basis (m entries)
  int32_t capacity = 0;             // room of the active array
  int32_t *reserve_count = nullptr; // in/out; may be null (no reserve)
  int32_t *reserve = nullptr;
  int32_t *late_count = nullptr;    // in/out; may be null
  int32_t *late = nullptr;
  double score_bound = 0;           // row weights at or above it may take a logical inside the loop
  double threshold = 0.01;          // Markowitz threshold
  double pivot_tol = 1e-11;         // absolute pivot tolerance
  double growth_limit = 1e60;       // <= 0: none
  int32_t *pivots_out = nullptr;    // optional: pivots taken (kept positions before completion)
  const double *row_weights = nullptr;  // m, the smaller preferred (null: all 0)
  const double *var_weights = nullptr;  // per variable of [A I] incl. appended logicals (null: all 1)
  double *scores = nullptr;         // optional: growth per variable; 1e75 excludes from short draws
  double *spread_out = nullptr;     // optional: receives the pivot spread instead of the 9009 test
  double *col_mult = nullptr;       // in/out: column-file multiplier
  double *row_mult = nullptr;       // in/out: row-file multiplier
  int short_columns = 0;            // one draw of short structural columns allowed
  int *restart = nullptr;           // optional: set when the caller must run the call again
  int large_draw = 0;               // larger draws, no early draw
  const int32_t *row_mask = nullptr;    // optional: only rows with a non-zero entry take part
  int32_t *marks = nullptr;         // optional, m ints: 1 per row that received a pivot
  int32_t *trial_list = nullptr;    // optional, `capacity` + m ints: the variables of the last trial's
                                    // positions (the row file's column numbers after a masked call)
  // Called with the core's work record (luwork of the variant) and the pivots taken, after every
  // elimination step and every insertion of drawn columns: lets a checker follow the files.
  void (*observe)(void *ctx, const void *work, int32_t steps) = nullptr;
  void *observe_ctx = nullptr;
};

// One selecting factorization into the problem's factor object (any variant). 0 (factored, every
// row covered; rows may have been covered by logical columns), 1256 only under a row mask when
// masked rows are left (then reported as 0 too, see the marks), 1001, 9009, 9023, a stop status.
int lu_factor_select(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_v1(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_v2(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_v3(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_v4(localenv *env, lpproblem *lp, luselectargs *a);

// Runs the selecting factorization again while it asks for a restart: at most five restarts,
// the sixth call without a restart flag. The restart flag of `a` is ignored.
int lu_factor_select_restart(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_restart_v1(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_restart_v2(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_restart_v3(localenv *env, lpproblem *lp, luselectargs *a);
int lu_factor_select_restart_v4(localenv *env, lpproblem *lp, luselectargs *a);
// The restart loop over any attempt (the attempt receives a restart flag, or null on the last).
int lu_select_restart_loop(localenv *env, lpproblem *lp, int (*attempt)(void *ctx, int *restart), void *ctx,
                           bool with_flag);

// The record-form driver: prepares the lists (lu_repair_candidates), retries after 1001
// (compressing the files once), 9009 (raising *threshold; growth limit 0 at 0.99999) and other
// failures (with allow_repair counted against the singular-repair limit; at most 10 attempts
// without it), honours restarts, and on 0 without a row mask installs the chosen basis in the
// solution record. The caller's lists are worked on in copies: on success the active list holds
// the chosen basis (room for max(count, m) entries), otherwise it is left as given; reserve and
// late lists are left as given.
int lu_factor_select_repair(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold, double *threshold,
                            int allow_repair);
int lu_factor_select_repair_v1(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold,
                               double *threshold, int allow_repair);
int lu_factor_select_repair_v2(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold,
                               double *threshold, int allow_repair);
int lu_factor_select_repair_v3(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold,
                               double *threshold, int allow_repair);
int lu_factor_select_repair_v4(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold,
                               double *threshold, int allow_repair);

// The separate-argument form (no row mask, no marks, no large draws): the starting-basis call.
#define ZRV_LU_SELECT_BASIS_ARGS                                                                            \
  localenv *env, lpproblem *lp, int32_t *active_count, int32_t *active, int32_t *late_count, int32_t *late,  \
      double score_bound, double pivot_tol, double weight_threshold, int32_t *reserve_count, int32_t *reserve, \
      double *scores, int32_t *pivots_out, const double *row_weights, const double *var_weights, double *threshold, \
      int allow_repair, double *spread_out, int short_columns
int lu_factor_select_basis_v1(ZRV_LU_SELECT_BASIS_ARGS);
int lu_factor_select_basis_v2(ZRV_LU_SELECT_BASIS_ARGS);
int lu_factor_select_basis_v3(ZRV_LU_SELECT_BASIS_ARGS);
int lu_factor_select_basis_v4(ZRV_LU_SELECT_BASIS_ARGS);
// Chooses the member by the factor object's variant (created when missing); 9023 moves the object
// to 64-bit positions and calls again (1001 when it already has them).
int lu_select_basis_dispatch(ZRV_LU_SELECT_BASIS_ARGS);

// Trial selecting factorization of `count` columns over the rows of row_flags (may be null: all):
// up to 10 attempts; 0, 9002 (rows without a pivot and no mask), 1001, 9023 or a stop status.
// marks_out (m, optional) receives 1 per row that took a pivot.
int lu_select_driver(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *row_weights,
                     const double *var_weights, double threshold, double tolerance, int32_t *marks_out,
                     const int32_t *row_flags);
int lu_select_driver_v1(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *row_weights,
                        const double *var_weights, double threshold, double tolerance, int32_t *marks_out,
                        const int32_t *row_flags);
int lu_select_driver_v2(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *row_weights,
                        const double *var_weights, double threshold, double tolerance, int32_t *marks_out,
                        const int32_t *row_flags);
int lu_select_driver_v3(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *row_weights,
                        const double *var_weights, double threshold, double tolerance, int32_t *marks_out,
                        const int32_t *row_flags);
int lu_select_driver_v4(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *row_weights,
                        const double *var_weights, double threshold, double tolerance, int32_t *marks_out,
                        const int32_t *row_flags);
// The same over the problem's own variant: `lu_factor_columns_weighted`'s role.
int lu_factor_columns_weighted(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns,
                               const double *row_weights, const double *var_weights, double threshold,
                               double tolerance, int32_t *marks_out, const int32_t *row_flags);

// Dependent equality rows found with a trial selecting factorization over the structural columns
// that meet an equality row (a temporary factor object; the problem's own is put back). Outputs
// as lu_dependent_rows: ndep, row flags (1 = dependent), the residual test clearing flags of rows
// an entry could still satisfy. 0, 1009, 1001, or the trial's failing status.
int lu_dependent_rows_select(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag, double *residual,
                             double tolerance);
int lu_dependent_rows_select_v1(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag,
                                double *residual, double tolerance);
int lu_dependent_rows_select_v2(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag,
                                double *residual, double tolerance);
int lu_dependent_rows_select_v3(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag,
                                double *residual, double tolerance);
int lu_dependent_rows_select_v4(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag,
                                double *residual, double tolerance);
// The variant-2 member under the name of the weighted operations.
int lu_dependent_rows_weighted(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag, double *residual,
                               double tolerance);

// ---- candidate lists (read the LP data only: one body serves every variant) -------------------

// Triangular crash: takes candidates that are singletons in the open rows (largest variable
// weight first within a row), optionally continuing by rows (and forcing rows). Taken variables
// leave the candidate list (rejected ones stay). 0 or 1001.
struct lucrashargs {
  int32_t *taken = nullptr;          // out: taken variables
  int32_t *taken_count = nullptr;    // out
  int64_t *total_length = nullptr;   // out, optional
  int32_t *cand = nullptr;           // in/out
  int32_t *cand_count = nullptr;     // in/out
  double weight_bound = 1e75;        // with exclusion flags: rows of a larger weight are excluded
  double pivot_tol = 0;
  const int32_t *cover = nullptr;    // rows of these variables are excluded
  int32_t cover_count = 0;
  const double *row_weights = nullptr;
  const double *var_weights = nullptr;
  const int32_t *excluded = nullptr; // optional: non-zero excludes the row
  const int32_t *allowed = nullptr;  // optional: zero excludes the row
  int weight_test = 0;               // skip a pick when length * row weight > its variable weight
  int row_phase = 0;
  int forcing = 0;
  int64_t budget = INT64_MAX;        // total length of the taken columns
  int32_t taken_max = INT32_MAX;
  int32_t *pivot_rows = nullptr;     // out, optional
  int32_t *pivot_row_count = nullptr;
};
int lu_crash_triangular(localenv *env, lpproblem *lp, lucrashargs *c);

// Up to three crash passes, each excluding the rows where the earlier ones pivoted; picks are
// appended after *picked. allowed_form: the flags are allowed-row flags. 0 or 1001.
int lu_crash_pick_columns(localenv *env, lpproblem *lp, int32_t *out, int32_t *picked, int64_t *picked_length,
                          int32_t *cand, double score_bound, double pivot_tol, int32_t *cand_count,
                          const int32_t *cover, int32_t cover_count, const double *row_weights,
                          const double *var_weights, int32_t *flags, int allowed_form, int32_t pick_limit);

// Shapes the active and reserve lists before a selecting factorization: the merging form pools
// both lists and lets the crash choose the active list (row mask required), the trimming form
// cuts an oversized active list by weight and crash. The reserve array needs room for the
// columns moved into it (active + reserve counts). 0 or 1001.
int lu_repair_candidates(localenv *env, lpproblem *lp, int32_t *active_count, int32_t *active, int32_t *reserve_count,
                         int32_t *reserve, double weight_threshold, double pivot_tol, const double *row_weights,
                         const double *var_weights, const int32_t *row_mask, int merging);
int lu_repair_candidates_v4(localenv *env, lpproblem *lp, int32_t *active_count, int32_t *active,
                            int32_t *reserve_count, int32_t *reserve, double weight_threshold, double pivot_tol,
                            const double *row_weights, const double *var_weights, const int32_t *row_mask,
                            int merging);
