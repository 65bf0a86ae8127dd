// LP presolve: the presolve record a problem may keep (working copy in presolve form, statuses,
// activities, counters, the reduction stack), the LP driver with its reductions, the assembly of
// the presolved problem with its maps, and the outcome mapping.
#pragma once

#include <cstdint>

#include "core/env/ticks.h"
#include "presolve/presolve/reduction.h"

struct localenv;
struct lpproblem;

// Parameter values a presolve record was built under.
struct presolvesnapshot {
  int32_t presolve;      // 1030
  int32_t numpass;       // 1052
  int32_t aggregator;    // 1003
  int32_t dependency;    // 1008
  int64_t fill;          // 1002
  int32_t dual;          // 1044
  int32_t reduce;        // 1057
  int32_t linear;        // 1058
  double h3031;          // hidden barrier double
  int32_t h1126;         // hidden QP int
  int32_t qtolin;        // 4012
  int32_t target;        // 1131
  int32_t h1125;         // hidden int
  int32_t boundstrength; // 2029
  int32_t h1071;         // hidden int (MIP-side pass bit)
  int32_t h1042;         // hidden MIP int (integer singletons allowed)
};

// One work-list set: a mark byte per row and per column and the two lists with their current
// lengths (items of this pass) and fills (with the items queued during the pass).
struct worklistset {
  uint8_t *cmark;
  uint8_t *rmark;
  int32_t *clist;
  int32_t *rlist;
  int32_t clen, cfill, rlen, rfill;
};

struct presolverec {
  int32_t state;       // 0 may be discarded, 1 stays with the problem, 2 protected while a start is stored
  int32_t method;      // optimizer the record was built for
  lpproblem *reduced;  // the presolved problem it owns
  int32_t carried;     // the reduced problem carries a start
  presolvesnapshot snap;

  int32_t origin;      // 0: the problem's own presolve; messages print only then
  int32_t mode;        // the build's mode argument
  int32_t dualform;    // 0 undecided, 1 the presolved problem is the dual, -1 not
  int32_t split;       // split word of the duplicate-row run
  int32_t mipmode;     // mixed-integer working problem: column list instead of stack records
  int32_t ntypes[3];   // 'B', 'I' and other columns
  int32_t nsenses[4];  // 'E', 'L', 'G', 'R' rows
  timerrec timer;

  int64_t rows_removed, rows_added, cols_removed, cols_added;
  int64_t coefs_changed, substitutions, bound_improvements;
  int32_t passlimit, passes;  // rounds counted by the list functions and their limit

  double objconst;
  double objsense;  // 1 minimize, -1 maximize

  int32_t rows;        // rows of the working copy
  int32_t structcols;  // columns without range columns
  int32_t cols;        // columns with range columns (and columns presolve appended)
  int32_t probcols;    // columns with range columns of the problem itself
  int32_t probrows;
  int32_t appended;    // columns appended by reductions
  int32_t rowcap, colcap;
  int64_t nzcap;
  int64_t entrycount;

  double feastol, inttol, opttol, allowance;
  uint64_t masks[3];
  int32_t dualsunavail;
  int32_t inexact;  // set by the replay when a record could not be undone exactly

  // Column-wise matrix.
  int64_t *colbeg;
  int64_t *colend;
  int32_t *collen;
  int32_t *rowind;
  double *coef;
  // Row-wise copy.
  int64_t *rowbeg;
  int64_t *rowend;
  int32_t *colind;
  double *rowval;

  double *lb, *ub;
  const double *problb, *probub;  // the problem's own bounds (not owned)
  double *rhs;
  double *obj;
  char *sense;
  char *ctype;  // MIP only

  int32_t *rowstat;
  int32_t *colstat;
  int32_t *rowcnt;  // live entries; -1 removed
  int32_t *colcnt;  // live entries; -1 removed
  int32_t *cmarks;  // column mark bits or null

  double *maxact, *minact;
  int32_t *maxinf, *mininf;

  double *rowdlo, *rowdup;  // row dual bounds (closing stage)
  uint8_t *boundmarks;      // implied-bound stage marks
  double *aggrgrowth;       // aggregator growth measure per column (kept from its first pass on)

  // Names (owned copies; range columns "Rg<row>").
  char **colname;
  char *colnamestore;
  int64_t colnamesize;
  char **rowname;
  char *rownamestore;
  int64_t rownamesize;

  // Work lists: mode 0 off, 1 set A, otherwise set B.
  int32_t listmode;
  worklistset setA, setB;
  int32_t *workbuf;
  int32_t workcap;

  reductionarena arena;
  reductionrec *stack;
  compactrec *collist;

  // Crush caches: built once by postsolve under cachelock on first use, released with the record.
  int32_t cachelock;
  int32_t *crushmap;          // per column: presolved index, -1/-2 fixed at a bound, -5 not expressible,
                              // -3 and below expressed through the substitution list
  reductionrec **substlist;   // records that express removed columns, oldest first
  int32_t substcount, substbuilt;
  double *fixedvals;          // value presolve fixed a column at (1e75: none)
  int32_t nslots;             // per-thread work slots (vectors kept all zero between crushes)
  double **slotwork;
  int32_t **slotind;

  // Split-pair area of a duplicate-row run (null outside it): pairs of parallel inequality rows
  // that bound one combination from both sides.
  int32_t *splitfirst, *splitsecond;
  double *splitfactor;
  int32_t nsplit;
};

// ---------------------------------------------------------------------------------------------
// Presolve outcome codes of the driver and the reductions (error-table codes):
// 1101 infeasible or unbounded, 1117 infeasible, 1118 unbounded, 1106 aborted, 1123 time limit,
// 1124 deterministic time limit, 1001 out of memory.

// Driver: reduces the LP of the problem before an optimizer runs on it. mode names the optimizer
// that follows (1 primal, 2 dual simplex, 4 barrier, -1 network/writer, 2100000000 sifting).
// On 0 the problem holds the record with its presolved problem, the record without one (all
// eliminated) or no record (nothing to do); on any other status no record.
int presolve_lp_driver(localenv *env, lpproblem *lp, int mode);
// The door of the standalone presolve and the writer: method 1 or 3 runs the driver in mode 1,
// method 2 in mode 2; other methods ask for the QP presolve of the barrier, not available (1811).
int presolve_lp_entry(localenv *env, lpproblem *lp, int method);
// The presolved problem of a problem's record, or null.
lpproblem *presolve_reduced_problem(const lpproblem *lp);

// Releases the presolve record with its presolved problem, unless its state is 2.
void presolve_free(localenv *env, lpproblem *lp);

// Outcome mapping.
int presolve_stop_status(int status);
int presolve_outcome_of_status(int status);
// Sets the solution status of a problem from a presolve outcome and returns 0; other codes come
// back unchanged.
int presolve_status_to_solstat(localenv *env, lpproblem *lp, int code);
int presolve_status_to_mipstat(lpproblem *lp, int code, tickcounter *tc);
bool presolve_reduce_allows_dual(localenv *env);

// ---------------------------------------------------------------------------------------------
// Record build and record operations (shared with MIP and QP presolve).

int presolve_build_record(localenv *env, lpproblem *lp, int method, int mode, int parallel);

reductionrec *presolve_alloc_reduction(localenv *env, presolverec *pr, int32_t n);
int presolve_push_reduction(localenv *env, presolverec *pr, int32_t n, reductionrec **out, int32_t kind,
                            int32_t index, double d0, double d1, double d2, int32_t count);
int presolve_take_reduction(localenv *env, presolverec *pr, int32_t n, reductionrec **out);
int presolve_take_list_entry(localenv *env, presolverec *pr, int32_t n, compactrec **out);
int presolve_push_fixed_value(localenv *env, presolverec *pr, int32_t col, double v, double d0);
int presolve_fix_column(localenv *env, presolverec *pr, int32_t col, double v);
int presolve_push_compact_record(localenv *env, presolverec *pr, int32_t col, int32_t n, const int32_t *ind,
                                 const double *val, double value, compactrec **out);
// position: -1 row record, 0/1/2 column fixed at d1, d2 or 0. The slots are the entries of the
// line between starts[i] and ends[i] whose other side has a positive live count.
int presolve_push_col_reduction(localenv *env, presolverec *pr, int32_t index, int32_t kind, int32_t count,
                                const int32_t *live, double d0, double d1, double d2, const int64_t *starts,
                                const int64_t *ends, const int32_t *lineind, const double *lineval, int position);

// Matrix work.
void presolve_build_rowwise(int32_t m, int32_t n, const int32_t *rowcnt, const int64_t *colbeg,
                            const int64_t *colend, const int32_t *rowind, double t, const double *coef,
                            int64_t *rowbeg, int64_t *rowend, int32_t *colind, double *rowval, tickcounter *tc);
void presolve_row_activities(presolverec *pr, tickcounter *tc);
void presolve_number_survivors(localenv *env, presolverec *pr);
void presolve_free_extra(localenv *env, presolverec *pr);

// Removal and work lists.
uint64_t presolve_mark_neighbours(presolverec *pr, int32_t index, int is_col, int skip_self, tickcounter *tc);
int presolve_remove_row(localenv *env, presolverec *pr, int32_t row, int handle_empty, int update_counts);
int presolve_lists_setup(localenv *env, presolverec *pr);
int presolve_lists_restart(localenv *env, presolverec *pr);
void presolve_lists_drop(localenv *env, presolverec *pr);
int presolve_lists_next_pass_a(localenv *env, presolverec *pr);
int presolve_lists_next_pass_b(localenv *env, presolverec *pr);
int presolve_empty_column_sweep(localenv *env, presolverec *pr);
// Candidates from the work lists when few items were touched (use 1): the columns of the listed
// rows (and, with include, the listed columns) of the selected set, each once; use 0 when the
// passes should walk every column. list holds the record's column count.
void presolve_touched_columns(presolverec *pr, int include, int *use, int32_t *list, int32_t *count, tickcounter *tc);
// Singleton columns from set A's lists when few items were touched (use 1), else use 0.
void presolve_singleton_candidates(presolverec *pr, int *use, int32_t *list, int32_t *count, tickcounter *tc);
int presolve_workbuf_borrow(localenv *env, presolverec *pr);

// Column bounds.
int presolve_tighten_col_bounds(localenv *env, presolverec *pr, int32_t j, int32_t row, int exact,
                                int64_t *counter, double l, double u);
int presolve_remove_fixed_col(localenv *env, presolverec *pr, int32_t j, int position);

// Reductions.
int presolve_empty_column(localenv *env, presolverec *pr, int32_t n, int32_t j, double l, double u, double c);
int presolve_check_row_rhs(localenv *env, presolverec *pr, int32_t i, int32_t n, double tol);
int presolve_empty_rows(localenv *env, presolverec *pr);
int presolve_singleton_rows(localenv *env, presolverec *pr);
int presolve_forcing_rows(localenv *env, presolverec *pr);
int presolve_free_col_singletons(localenv *env, presolverec *pr);
int presolve_push_singleton_reduction(localenv *env, presolverec *pr, int32_t j, int32_t kind, int32_t row,
                                      int32_t rowlive, double a, double b, double sc, double l, double u);
// Duplicate rows and columns: pairs of parallel items found by support signatures.
int presolve_dup_rows(localenv *env, presolverec *pr);
int presolve_dup_cols(localenv *env, presolverec *pr);
double presolve_support_signature(const int32_t *marks, int64_t n, const int32_t *index, int32_t threshold);
int presolve_vectors_parallel(const int64_t *beg, const int64_t *end, const int32_t *ind, const double *val,
                              const int32_t *marks, int32_t a, int32_t b, int strict, double *ratio, tickcounter *tc);
int presolve_push_pair_reduction(localenv *env, presolverec *pr, int32_t kind, int32_t first, int32_t i1,
                                 int32_t second, double ratio, double d1, double d2, int32_t i2);
// Dependent equality rows through the factorization's finder; onproblem 1 before any reduction.
int presolve_dependent_rows(localenv *env, lpproblem *lp, int onproblem);
int presolve_row_dual_bounds(localenv *env, presolverec *pr);

// Bounds the rows imply, and the reductions built on them and on the cost direction.
void presolve_col_implied_bounds(const presolverec *pr, int32_t j, char type, const double *lb, const double *ub,
                                 double *outlo, double *outhi, int dominance, tickcounter *tc);
void presolve_relax_col_bound(presolverec *pr, int32_t j, int upper, tickcounter *tc);
bool presolve_row_integral_ratio(const presolverec *pr, int32_t row, double a, double b, tickcounter *tc);
int presolve_implied_row_bounds(localenv *env, presolverec *pr);
// Bounds the rows imply on the columns (use 1: only the touched columns and the rows to test then,
// returned in rlist; use comes back 0 when every column was bounded).
void presolve_implied_col_bounds(presolverec *pr, double *ihi, double *ilo, int *use, int32_t *clist, int32_t *rlist,
                                 int32_t *rcount, tickcounter *tc);
int presolve_singleton_slacks(localenv *env, presolverec *pr);
int presolve_dominated_columns(localenv *env, presolverec *pr);
void presolve_dual_row_to_equality(presolverec *pr, int32_t r, int32_t *qlen, const double *ylo, const double *yhi,
                                   uint8_t *flags, double t, int32_t *queue, int64_t *equalities, tickcounter *tc);
int presolve_dual_bounds(localenv *env, presolverec *pr);

// Range columns for parallel inequality pairs, column growth, and columns defined by a row.
int presolve_grow_columns(localenv *env, presolverec *pr, int32_t k);
int presolve_push_defining_row(localenv *env, presolverec *pr, int32_t i, int32_t j, double f);
int presolve_add_range_columns(localenv *env, presolverec *pr, int32_t *npairs, int32_t *first, int32_t *second,
                               double *factor);
// Finite implied bounds for columns whose bounds are infinite (the record's activities follow).
int presolve_implied_free_bounds(localenv *env, presolverec *pr, double *iup, double *ilo);

// Progress and the dual decision.
int presolve_progress_check(localenv *env, lpproblem *lp, timerrec *timer);
int presolve_dual_decision(localenv *env, presolverec *pr);

// Summary and assembly; the dual form replaces the compacted primal arrays by the dual LP's.
struct modeldata;
int presolve_form_dual(localenv *env, presolverec *pr, modeldata *md);
int presolve_summary(localenv *env, lpproblem *lp, presolverec *pr);
void presolve_free_lists(localenv *env, lpproblem *lp, int keep);
int presolve_build_presolved(localenv *env, lpproblem *lp);

// Messages of the problem's own presolve: on the results channel while hidden parameter 1043 is on
// and the record's origin is 0.
bool presolve_messages_on(localenv *env, const presolverec *pr);
const char *presolve_colname(const presolverec *pr, int32_t j, char *buf);
const char *presolve_rowname(const presolverec *pr, int32_t i, char *buf);

// Given vectors: the objective value of x (offset included, sense not applied; status 1811 for
// a quadratic objective), reduced costs c + Qx - A'pi (5004 without a quadratic objective).
double presolve_obj_value(lpproblem *lp, const double *x, tickcounter *tc);
double presolve_objfromx(localenv *env, lpproblem *lp, const double *x, int *status);
int presolve_qpdjfrompi(localenv *env, lpproblem *lp, const double *pi, const double *x, double *dj);
// Writes the presolved problem as a SAV file (to the device when one is given), presolving first
// unless the problem's record matches the settings; 1103 when there is none. The problem keeps
// its scaling on every path.
struct iodevice;
int presolve_write_presolved(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double *objoff);

// The method argument of lpq_presolve_settings_match that matches any stored method.
constexpr int LPQ_ANY_METHOD = 2100000000;
// Data to restart from: a kept presolve record, or a start of the presolved problem.
int lpq_prob_has_restart_data(const lpproblem *lp);
// The presolve record was built under the current settings for the method.
int lpq_presolve_settings_match(const localenv *env, const lpproblem *lp, int method);

// Crushing a start into the presolved problem belongs to postsolve, above this module; postsolve
// installs its two routines here.
struct presolvecrushops {
  int (*crushx)(localenv *env, lpproblem *lp, const double *x, double *out);
  int (*crushpi)(localenv *env, lpproblem *lp, const double *pi, double *out);
};
void presolve_install_crush(const presolvecrushops *ops);
