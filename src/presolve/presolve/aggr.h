// The aggregator: substitutes columns out of the presolve record's rows (implied-free columns of
// equality rows, free columns, one column of a two-column equality, short columns whose bounds
// their rows imply), with fill-in on growable row and column storages and an undo record per
// substitution for postsolve. It lives beside the LP driver that calls it: postsolve sits above
// this module and only replays the records.
#pragma once

#include <cstdint>

#include "core/env/ticks.h"

struct localenv;
struct lpproblem;
struct presolverec;
struct timerrec;

// One pass over the record of the problem; ineq allows inequality pivot rows. 0, 1001, 1012 or a
// progress outcome (1106, 1123, 1124).
int aggr_column_pass(localenv *env, lpproblem *lp, timerrec *timer, int ineq);

// Bookkeeping of one growable storage (rows or columns) during a pass: the vectors live in one
// index array and one value array with free space between them.
struct aggrstorage {
  int32_t nvec;
  int64_t *start;
  int32_t *count;  // live entries of a row; used slots of a column; -1 removed
  int32_t **ind;   // the shared arrays (reallocated when the storage grows)
  double **val;
  int64_t *cap;    // slots from the start to the next live vector in storage order
  int32_t *prev, *next;
  int32_t last;
  int64_t size;
};

// Set-up: compacts live vectors in place (entries whose other index has count <= 0 go), gives
// capacities and links. The vectors must lie in index order. ends may be null.
void aggr_storage_link(aggrstorage *s, const int32_t *othercount, int64_t *ends, tickcounter *tc);
void aggr_storage_unlink(aggrstorage *s, int32_t v, tickcounter *tc);
// Takes slots from the live predecessor; 1 when done, 0 when not possible.
int aggr_storage_grow_in_place(aggrstorage *s, int32_t v, int64_t need, tickcounter *tc);
// Moves v behind the last vector (growing the arrays when needed): 0, 1001 or 1012.
int aggr_storage_move_to_end(localenv *env, aggrstorage *s, int32_t v, int64_t need, tickcounter *tc);
// Position of the first entry of ind[lo..hi] not below key (hi + 1 when none).
int64_t aggr_sorted_lower_bound(int64_t lo, int64_t hi, int32_t key, const int32_t *ind, tickcounter *tc);
// A coefficient that fell from old to new counts as cancelled.
bool aggr_is_cancellation(double oldv, double newv);

// Activity bounds of one row with outward rounding, its sign counts and free columns.
void aggr_row_activity(const int32_t *ind, const double *val, int32_t len, int32_t *pos, int32_t *oth,
                       double *maxact, int32_t *maxinf, double *minact, int32_t *mininf, int32_t *freecols,
                       const double *lb, const double *ub, tickcounter *tc);

// Settings of a pass (snapshots of the parameters; tests set them directly).
struct aggrsettings {
  double ratio;    // pivot ratio
  double growth;   // growth limit; none kept from 5e74 on
  int64_t fill;    // fill limit
  int32_t lensort; // candidate rows by length
  double feastol;
};
void aggr_default_settings(localenv *env, const presolverec *pr, aggrsettings *s);
int aggr_column_pass_with(localenv *env, lpproblem *lp, timerrec *timer, int ineq, const aggrsettings *s);

// The indicator entries a two-column relation a*x_j + b*x_k = c touches: entries naming j as
// indicator (binary j) or constrained column move to k; k's flags get the side marks. Returns
// t = -a/b.
struct indicatortable {
  int32_t n;
  char *sense;
  double *bound;
  int32_t *indcol;
  int32_t *concol;
  int32_t *state;
};
double aggr_substitute_in_indicators(indicatortable *t, int32_t *flags, char *ctype, int32_t j, int32_t k,
                                     tickcounter *tc, double a, double b, double c);
