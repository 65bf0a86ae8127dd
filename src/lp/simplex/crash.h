// Crash order and triangular crash fill, shared by the crash bases and the completion of a short
// stored basis.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct lpdata;
struct tickcounter;

// One row of a crash: a later column's entry in a covered row may not exceed the threshold.
struct crashrowrec {
  double threshold;
  int32_t count;    // entries of basic columns in the row
  int32_t covered;  // the row has its pivot
};

// Who orders the candidates: the base penalties, the long-column filter and the objective term
// differ between them.
enum crashkind : int { CRASH_ADVANCED = 0, CRASH_PRIMAL = 1, CRASH_DUAL = 2 };

// Orders the candidate columns in place: free, one bound beyond zero, one bound (then the
// logicals in column order), boxed; by penalty within a class. 0 or 1001.
int splx_crash_order(localenv *env, const lpproblem *p, int32_t *cand, int32_t count, int kind);
// Adds candidates to the basis (statuses, head, count k) while k < m; marked, fixed and basic
// columns are skipped.
void splx_crash_fill(const lpproblem *p, int32_t *cstat, int32_t *head, int32_t *k, const int32_t *cand, int32_t count,
                     crashrowrec *rows, const int32_t *mark, tickcounter *tc);
// Nonbasic status of a column for the dual: the bound its reduced cost prefers when boxed.
void splx_dual_bound_status(const lpdata *d, int32_t j, int32_t *cstat, const double *dj);
