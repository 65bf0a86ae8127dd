// Inside the LU module: the state of one factorization shared by its phases, and the phases.
#pragma once

#include <cstdint>

#include "lp/factor/factorrec.h"
#include "lp/lu/lu.h"

// One factorization attempt. The row file and the per-step arrays live in the factor object;
// the column file, buckets, marks and counters here.
template <class V, class P> struct luwork {
  localenv *env;
  tickcounter *t;
  factorrec<V, P> *f;
  const lumatrix *a;
  const int32_t *positions;
  int32_t m;
  int32_t count;
  int32_t max;                // max(m, count)
  const int32_t *row_mask;
  double threshold;
  double pivot_tol;
  double growth_limit;
  double *col_mult;
  double *row_mult;
  // row file (arrays in f: row_idx, row_val, row_start, row_count, l_start)
  P rend;                     // first slot never used by the front part
  P ltop;                     // next L slot to write
  // column file
  int32_t *cfile;             // ccap + 1 slots
  P *cstart;                  // per position
  P ccap;
  P cused;
  int32_t *ccount;            // active count per position
  // buckets: rows with counts 0..max (retired at max + 1), positions 0..m (retired at m + 1)
  lunode *rnode;
  lunode *cnode;
  int32_t *rhead;
  int32_t *chead;
  // marks and scratch
  int32_t *rpiv;              // 1 once a row has a pivot
  int32_t *cpiv;              // 1 once a position has a pivot
  int32_t *cmark;             // columns of the current pivot row
  int32_t *wlist;             // work list
  int32_t *ints2;             // second int array (dense column permutation)
  V *dwork;                   // pivot-row values before scaling
  // counters
  P nact;                     // active nonzeros
  P nfill;                    // fill-ins kept minus entries dropped
  double work;                // elimination work total
  int32_t npiv;               // pivots taken
  int32_t nrpivot;            // leading pivots with their reciprocal stored
  int compressed;             // the row file was compressed during the current step
  int trial;
  int grow_in_place;          // rows with several fill-ins may grow in place
  const double *row_w;        // selecting mode: row weights (null otherwise)
  const double *var_w;        // selecting mode: variable weights
  double *scores;             // growth factor per variable, written by each step (may be null)
  void (*observe)(void *ctx, const void *work, int32_t steps);
  void *observe_ctx;
  uint64_t ticks;             // work to charge at the end
  int32_t pause_at;           // > 0: the sparse phase returns 0 once this many pivots are taken
  int paused;                 // set when it did
};

// The files of one factorization kept open between its phases: the ordinary core opens, factors,
// lays out and closes them in one call; the selecting factorization inserts drawn columns into
// them between elimination runs and lays them out once at the end.
template <class V, class P> struct lusession {
  luwork<V, P> w{};
  void *scratch = nullptr;   // per-position arrays when the capacity exceeds m
  void *colblock = nullptr;  // bucket nodes, heads and column starts
  int32_t *marks = nullptr;  // pivot marks when the capacity exceeds m (handed to args->block)
  int64_t nnz = 0;           // entries of the columns at the start (the entry counter)
  int32_t cap = 0;           // positions the arrays hold
  bool built = false;        // column file and buckets in place
};

template <class V, class P> struct lusteps {
  static void compress_row_file(luwork<V, P> *w);
  static void compress_row_file_plain(luwork<V, P> *w);
  static void compress_column_file(luwork<V, P> *w, P gap);
  static int grow_row_file(luwork<V, P> *w, int32_t k, P deficit);
  static int grow_column_file(luwork<V, P> *w, P need);
  static void build_u_columns(factorrec<V, P> *f, int32_t m, P build);
  static int eliminate_pivot(luwork<V, P> *w, int32_t r, int32_t c, V rp, int32_t k, int32_t ucount);
  static int markowitz_pivots(luwork<V, P> *w);
  static int dense_factor(luwork<V, P> *w);
  static int factor_core(localenv *env, factorrec<V, P> *f, const lumatrix *a, const int32_t *positions,
                         int32_t count, const luargs *args);
  // Counts, row file, marks, singleton phases (not in the selecting mode), column file and
  // buckets, with arrays for `cap` >= count positions. `keep_open`: the column file and buckets
  // are built even when no position is left, for columns inserted later.
  static int open_files(localenv *env, factorrec<V, P> *f, const lumatrix *a, const int32_t *positions,
                        int32_t count, int32_t cap, const luargs *args, bool keep_open, lusession<V, P> *s);
  // Statistics and, unless a trial, the layout for the update and solve kernels of the m pivots
  // taken; the entry counter is s->nnz and the fill counter s->w.nfill.
  static int lay_out(lusession<V, P> *s, const luargs *args);
  // The pivot spread verdict (laid-out factors), the outcome in the factor object and the frees.
  static int close_files(lusession<V, P> *s, const luargs *args, int st);
};

template <class V> inline V lu_abs(V x) { return x < 0 ? -x : x; }

// The four storage variants: (value, position).
#define ZRV_LU_FOR_VARIANTS(X) X(double, int64_t) X(double, int32_t) X(long double, int64_t) X(long double, int32_t)

struct lpdata;
// Dependent equality rows after a masked trial: the right-hand side through the trial's L columns
// (npiv steps, not laid out) into `residual`; a flagged row whose residual exceeds 100 times the
// feasibility tolerance loses its flag when an entry left in it could absorb the residual within
// its column's range. posvar maps the trial's positions to variables (null: the same). Returns
// the work.
template <class V, class P>
uint64_t lu_deprows_residual(localenv *env, const lpdata *d, const factorrec<V, P> *f, int32_t npiv,
                             const int32_t *posvar, int32_t *row_flag, double *residual, const double *range);
