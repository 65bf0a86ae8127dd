// LU factorization of a basis: any list of columns of [A I] is factored into L, D and U by
// threshold Markowitz pivoting (singleton phases, count buckets, sparse elimination with fill and
// drops, a dense finish) and laid out in the problem's factor object for the update and solve
// kernels. One design over the four storage variants; the pivot queue serves them all.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct tickcounter;

// ---- count buckets and the pivot candidate queue ----------------------------------------------

// Bucket node: next and previous node (-1 none) and the item, complemented while retired.
struct lunode {
  int32_t next;
  int32_t prev;
  int32_t index;
};

// Clears the heads of a side (counts 0..max, retired list at max + 1) and pushes every unmarked
// item at the front of the bucket of its count, items in increasing order. A side whose marks
// are null is left alone.
void lu_build_count_buckets(int32_t m, lunode *rnodes, lunode *cnodes, int32_t *rheads, int32_t *cheads,
                            const int32_t *rcounts, const int32_t *ccounts, const int32_t *rmarks,
                            const int32_t *cmarks, int32_t pivots, int32_t max, int32_t count, tickcounter *t);
// Over the items list[first..end): unlink from their count buckets / push at the front of the
// bucket of the current count; retired items are skipped.
void lu_pivq_unlink_range(int64_t first, int64_t end, const int32_t *counts, const int32_t *list, lunode *nodes,
                          int32_t *heads, tickcounter *t);
void lu_pivq_relink_range(int64_t first, int64_t end, const int32_t *counts, const int32_t *list, lunode *nodes,
                          int32_t *heads, tickcounter *t);
// As relink, but a retired item comes back (unlinked from the retired list at maxcount + 1) when
// the mode is 'r' or its count is 1; otherwise it stays retired.
void lu_pivq_move_range(int64_t first, int64_t end, const int32_t *counts, const int32_t *list, lunode *nodes,
                        int32_t *heads, int32_t maxcount, char mode, tickcounter *t);
// Unlinks an item from the bucket of the given count and pushes it on the retired list.
void lu_bucket_retire(lunode *nodes, int32_t *heads, int32_t item, int32_t count, int32_t maxcount);
void lu_bucket_unlink(lunode *nodes, int32_t *heads, int32_t item, int32_t bucket);
void lu_bucket_push(lunode *nodes, int32_t *heads, int32_t item, int32_t bucket);

// The queue record: count buckets (kind 1) or a heap of weighted candidates (kind 2).
struct pivotqueue;
// Without weights a bucket queue; 0 or 1001 (nothing kept, the pointer cleared).
int lu_pivq_create(localenv *env, int32_t n, int32_t maxcount, char mode, const double *weights, pivotqueue **out);
void lu_pivq_free(localenv *env, pivotqueue **q);
void lu_pivq_build(pivotqueue *q, int32_t n, int32_t maxcount, const int32_t *counts, const int32_t *flags,
                   tickcounter *t);
void lu_pivq_insert_list(pivotqueue *q, int32_t k, const int32_t *items, const int32_t *counts, tickcounter *t);
void lu_pivq_remove_list(pivotqueue *q, int32_t k, const int32_t *items, const int32_t *counts, tickcounter *t);
void lu_pivq_update(pivotqueue *q, int32_t item, int32_t oldcount, int32_t newcount);
// Best candidate or -1: buckets, the first of the first non-empty bucket from the cursor on,
// score 1/count (0 when none); heap, its top and priority (-1e75 when empty).
int32_t lu_pivq_best(pivotqueue *q, double *score, tickcounter *t);
int32_t lu_pivq_next(pivotqueue *q, double *score, tickcounter *t);
void lu_pivq_retire(pivotqueue *q, int32_t item, int32_t count);
void lu_pivq_restore(pivotqueue *q, const int32_t *flags, const int32_t *counts, tickcounter *t);
void lu_pivq_rewind(pivotqueue *q);
// Priority of a weighted item: higher is better; -1e75 for a negative count.
double lu_pivq_priority(char mode, int32_t count, double weight);

// ---- the factorization ------------------------------------------------------------------------

// Columns of [A I] as the factorization reads them: stored columns below `nstored` (structural
// and range columns, entry count and 64-bit start each), then logical columns of one entry.
struct lumatrix {
  int32_t m;
  int32_t nstored;
  const int64_t *beg;
  const int32_t *cnt;
  const int32_t *ind;
  const double *val;
  const int32_t *slackrow;
  const double *slackcoef;
};

// Arguments of one factorization beyond the matrix and the positions.
struct luargs {
  int32_t **block;      // in/out: the mark block when count > m (the caller frees it)
  int32_t **row_marks;  // out: 1 per row that received a pivot
  int32_t **pos_marks;  // out: 1 per position that received a pivot
  double threshold;     // Markowitz threshold u
  double pivot_tol;     // absolute pivot tolerance
  double growth_limit;  // <= 0: none
  int trial;            // only the marks are wanted
  const int32_t *row_mask;  // rows with 0 take no part; may be null
  double *cond_out;     // may be null: then the condition test may answer 9009
  double *col_mult;     // column-file multiplier, in/out
  double *row_mult;     // row-file multiplier, in/out
  int64_t *eta_entries_hint;
  int64_t *u_room_hint;
  // Selecting mode (row weights given): no singleton phases and no dense finish; equal Markowitz
  // costs go to the larger variable weight minus row weight, and each step's growth factor is
  // written to scores[variable of its pivot column] when scores are given.
  const double *row_weights = nullptr;  // per row, the smaller preferred
  const double *var_weights = nullptr;  // per variable, the larger preferred
  double *scores = nullptr;
  // Called after every sparse step with the attempt's work record (luwork of the variant) and the
  // number of steps taken: lets a checker follow the files through the elimination.
  void (*observe)(void *ctx, const void *work, int32_t steps) = nullptr;
  void *observe_ctx = nullptr;
};

// Factors the columns `positions[0..count)` of the matrix into the factor object of the
// problem's variant (created before). 0, 1001, 1256, 9000, 9009, 9023 or a stop status.
int lu_factor_core(localenv *env, lpproblem *lp, const int32_t *positions, int32_t count, int32_t **block,
                   int32_t **row_marks, double threshold, double pivot_tol, double growth_limit, int32_t **pos_marks,
                   int trial, const int32_t *row_mask, double *cond_out, double *col_mult, double *row_mult);
// The view of a problem's [A I].
void lu_matrix_of(const lpproblem *lp, lumatrix *a);

// ---- layout for the update -----------------------------------------------------------------

template <class Val, class Pos> struct factorrec;
// Lays the row file out again as the row-wise copy of U from its column-wise copy: rows packed
// tightly, or with room 2 count + 1 each when the part below L allows; sets row_used. Returns
// the work charged (to t when given).
template <class Val, class Pos> uint64_t luupd_build_row_file(factorrec<Val, Pos> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v1(factorrec<double, int64_t> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v2(factorrec<double, int32_t> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v3(factorrec<long double, int64_t> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v4(factorrec<long double, int32_t> *f, int32_t m, tickcounter *t);
