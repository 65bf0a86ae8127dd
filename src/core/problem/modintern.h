// Helpers shared by the change, delete and clone workers (not for other modules).
#pragma once

#include <cstdint>

#include "core/problem/link.h"
#include "core/problem/problem.h"

namespace modi {

// Bounds at or beyond this are infinite; magnitudes below the tiny limit count as zero.
constexpr double kInf = 1e20;
constexpr double kTiny = 1e-10;

inline bool scaled(const lpproblem *p) {
  return p->lp->rowscale_inuse != nullptr && p->lp->colscale_inuse != nullptr;
}

// A kept presolve record that cannot take the change: warning, state 0, freed now.
void push_refuse(localenv *env, lpproblem *p, const char *warning);
// The way out of every pushing worker: a kept record goes back to state 1, and is freed when the
// worker failed.
void push_exit(localenv *env, lpproblem *p, int status);
// True when the problem keeps a presolve record in a state other than 0.
bool push_active(const lpproblem *p);

// Drops the scaling when no stored column holds an entry.
void drop_scaling_if_empty(localenv *env, lpproblem *p);

// Creates the range array (row capacity) with the stored rows zeroed; 1001 when it cannot.
int ensure_range_array(localenv *env, lpproblem *p);

}  // namespace modi

// Replaces names of stored rows (cols false) or columns through the names layer.
int prob_replace_names(localenv *env, lpproblem *p, bool cols, int32_t n, const int32_t *indices, char **names);
// Default names for every stored row or column of a problem without names; 1219 when none result.
int prob_names_ensure(localenv *env, lpproblem *p, bool cols);
// Moves the record's arrays (not its column types), counts, capacities, name-store sizes and
// objective sense into the LP data and clears those array pointers in the record.
void prob_take_arrays(lpdata *d, modeldata *m);
